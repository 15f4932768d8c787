/*
 * Runs small RTF documents through RichTextToPlain and compares the plain text. One table holds
 * readable documents, which must give an exact string; the other holds damaged ones, which must
 * give no value, not even the text before the damage. Both tables also pass their inputs to
 * fuzz::CheckRichText, where an empty string means that the check holds. The remaining tests cover
 * very deep nesting and ShownRichText, which gives a string to show even when the conversion has
 * none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "convert/load_helpers.h"
#include "convert/resolve/rich_text.h"
#include "fuzz_checks.h"

namespace vantorel {
namespace {

// The shape the modelling tool writes: a Chinese code page, a Western font
// of character set 0 and a Chinese one of set 134, a "\\*" generator group,
// escaped characters split by the document's own line ends, and paragraph
// marks at the end.
std::string ToolShape() { return test::FileBytes(test::FixturePath("rich_text/tool_shape.rtf")); }

TEST(RichText, ReadableDocumentsGiveTheirPlainText) {
  struct Case {
    std::string_view name;
    // Owned strings, because ToolShape returns a temporary that a view would outlive.
    std::string in, out;
  } cases[] = {
      {"plain run", "{\\rtf1\\ansi Hello, world}", "Hello, world"},
      {"delimiting space", "{\\rtf1\\ansi\\b bold\\b0  text}", "bold text"},
      {"tool shape", ToolShape(),
       "<!-- type的值: string, 默认 -->\n<column name=\"id\" />"},
      // \'xx in the declared code page, gathered so that a character
      // written as two escapes, or as an escape and a plain byte, is whole.
      {"1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80}", "café €"},
      {"936", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", "中文"},
      {"936 trail byte as text", "{\\rtf1\\ansi\\ansicpg936 \\'81@}", "丂"},
      {"font character sets",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimSun;}}"
       "\\f0 a\\f1\\'d6\\'d0\\f0\\'e9{\\f1\\'ce\\'c4}\\'e9}",
       "a中é文é"},
      {"set 0 is Western under 936",
       "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\'e9}", "é"},
      {"default font", "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f1\\fcharset204 Arial;}}\\'c4\\'e0}", "Да"},
      {"\\plain returns to the default font",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset134 B;}}\\f1\\plain\\'e9}",
       "é"},
      {"unicode with fallback", "{\\rtf1 \\u20013?\\u25991?}", "中文"},
      {"negative unicode", "{\\rtf1 \\u-244?}", "，"},
      {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?!}", "😀!"},
      {"no fallback", "{\\rtf1\\uc0\\u20013\\u25991 x}", "中文x"},
      {"two-byte fallback", "{\\rtf1\\uc2\\u20013\\'d6\\'d0x}", "中x"},
      {"fallback of one escape", "{\\rtf1\\u233\\'e9x}", "éx"},
      {"\\uc is kept per group", "{\\rtf1{\\uc0\\u20013}\\u25991?}", "中文"},
      {"a group ends the fallback", "{\\rtf1\\uc3\\u20013{x}y}", "中xy"},
      {"skipped destinations",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\*\\generator G;}"
       "{\\*\\unknown{nested}}a{\\b b{\\i c}}{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt d}}}",
       "abcd"},
      {"binary data", "{\\rtf1 a{\\pict\\bin3 }}}}b}", "ab"},
      {"breaks and tabs", "{\\rtf1 one\\par two\\line three\\tab four\\par\\par }",
       "one\ntwo\nthree\tfour"},
      {"escaped newline is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"},
      {"line ends of the document", "{\\rtf1 ab\r\ncd}\r\n", "abcd"},
      {"literals", "{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
      {"character words", "{\\rtf1 \\ldblquote x\\rdblquote\\~\\endash}", "“x”\u00A0–"},
      {"text of the model file", "{\\rtf1 中\\u25991?}", "中文"},
  };
  // In the binary case the three braces after \bin3 are data, so only the fourth closes the
  // picture group and the b after it is text again.
  for (const auto& c : cases) {
    std::optional<std::string> got = RichTextToPlain(c.in);
    // Must stop the test here, since the next check dereferences the optional.
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(*got, c.out) << c.name;
    EXPECT_EQ(fuzz::CheckRichText(c.in), "") << c.name;
  }
}

// What counts as damage depends on the code page: \'81 is undefined in 1252, yet with the @ after
// it it makes a whole character in 936.
TEST(RichText, UnreadableDocumentsGiveNothing) {
  struct Case {
    std::string_view name;
    std::string in;
  } cases[] = {
      {"not RTF", "plain"},
      {"truncated", "{\\rtf1 a"},
      {"truncated inside a group", ToolShape().substr(0, 200)},
      {"closed twice", "{\\rtf1 a}}"},
      {"text after the document", "{\\rtf1 a}b"},
      {"backslash at the end", "{\\rtf1 a\\"},
      {"short escape", "{\\rtf1 \\'4"},
      {"not hex", "{\\rtf1 \\'zz}"},
      {"unknown code page", "{\\rtf1\\ansi\\ansicpg99999 a}"},
      {"unknown font code page", "{\\rtf1{\\fonttbl{\\f0\\cpg4242 A;}} a}"},
      {"undefined in 1252", "{\\rtf1\\ansi\\ansicpg1252 \\'81}"},
      {"half a character of 936", "{\\rtf1\\ansi\\ansicpg936 \\'d6}"},
      {"lone high surrogate", "{\\rtf1 \\u-10179?x}"},
      {"lone low surrogate", "{\\rtf1 \\u-8704?}"},
      {"out of range", "{\\rtf1 \\u70000?}"},
      {"parameter too long", "{\\rtf1 \\f12345678901 a}"},
      {"binary past the end", "{\\rtf1\\bin99 ab}"},
      // Raw bytes of a run must already be UTF-8 (found by fuzzing).
      {"a stray continuation byte", "{\\rtf1 a\xa0 b}"},
      {"a cut UTF-8 sequence", "{\\rtf1 \xe7\x94 b}"},
  };
  for (const auto& c : cases) {
    // Compared with nullopt, so an empty string would fail as well.
    EXPECT_EQ(RichTextToPlain(c.in), std::nullopt) << c.name;
    EXPECT_EQ(fuzz::CheckRichText(c.in), "") << c.name;
  }
}

TEST(RichText, DeepNestingIsReadWithoutRecursion) {
  constexpr size_t kDepth = 1'000'000;
  // With the document's own group, 1,000,001 groups are open at the x.
  std::string deep = "{\\rtf1 " + std::string(kDepth, '{') + "x" + std::string(kDepth, '}') + "}";
  EXPECT_EQ(RichTextToPlain(deep), "x");
  // The same depth without closing braces must end as a truncated document.
  EXPECT_EQ(RichTextToPlain("{\\rtf1 " + std::string(kDepth, '{')), std::nullopt);
}

TEST(RichText, ShownTextFallsBackToThePlaceholder) {
  // RTF further inside a text does not count; the text comes back unchanged.
  EXPECT_EQ(ShownRichText("no rtf {\\rtf1 x}"), "no rtf {\\rtf1 x}");
  EXPECT_EQ(ShownRichText("{\\rtf1 x\\par}"), "x");
  EXPECT_EQ(ShownRichText("{\\rtf1 x"), "sorry,not support RTF format");
}

}  // namespace
}  // namespace vantorel
