#include <gtest/gtest.h>

#include "convert/model/text_ops.h"
#include "convert/model/utf8.h"

namespace vantorel {
namespace {

TEST(Utf8, LengthsCountCodePoints) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("abc"), 3u);
  EXPECT_EQ(Utf8Length("客户"), 2u);
  EXPECT_EQ(Utf8Length("\xF0\x9F\x98\x80x"), 2u);  // outside the BMP counts one
  EXPECT_EQ(Utf8Prefix("客户模型", 2), "客户");
  EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
}

TEST(Utf8, ByteCutsNeverSplitACharacter) {
  EXPECT_EQ(Utf8CutBytes("ab客", 4), "ab");  // 客 is 3 bytes
  EXPECT_EQ(Utf8CutBytes("ab客", 5), "ab客");
  EXPECT_EQ(Utf8CutBytes("abc", 2), "ab");
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE5\xAE", "\xEF\xBF\xBD"},                          // truncated 3-byte sequence
      {"\xE5\xAE" "x", "\xEF\xBF\xBD" "x"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong: two bytes, two marks
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SanitizeUtf8(c.in), c.out) << c.in;
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(c.in)));
  }
}

// Validity and length come from one pass that skips ASCII eight bytes at a
// time: a fault at any place, before or after such runs, must be seen.
TEST(Utf8, ValidityAndLengthInOnePass) {
  const std::string ascii8 = "abcdefgh", ascii9 = "abcdefghi";
  struct Case {
    std::string in;
    int64_t want;  // -1: not valid UTF-8
  } cases[] = {
      {"", 0},
      {ascii8, 8},
      {ascii9 + "客户" + ascii9 + "\xF0\x9F\x98\x80" + ascii8, 29},
      {"\xF4\x8F\xBF\xBF", 1},  // the last code point
      {ascii9 + "\xFF", -1},
      {ascii8 + "客" + ascii9 + "\xE5\xAE", -1},  // truncated at the end
      {"\xE5\xAE" + ascii9, -1},
      {ascii9 + "\xC0\xAF" + ascii9, -1},        // overlong
      {"客" + ascii8 + "\xED\xA0\x80", -1},      // surrogate
      {ascii8 + ascii8 + "\xF4\x90\x80\x80", -1},  // beyond U+10FFFF
      {std::string("a\0b", 3), 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidUtf8Length(c.in), c.want) << c.in;
    EXPECT_EQ(IsValidUtf8(c.in), c.want >= 0) << c.in;
    if (c.want >= 0) EXPECT_EQ(static_cast<int64_t>(Utf8Length(c.in)), c.want) << c.in;
  }

  // Every place in ASCII of every length up to past two 32-byte steps: the
  // wide steps skip the ASCII before another byte and pick up after a run.
  struct Insert {
    std::string bytes;
    int64_t codePoints;  // -1: not valid UTF-8
  } inserts[] = {
      {"\xC3\xA9", 1},      {"客", 1},          {"\xF0\x9F\x98\x80", 1}, {"客户客户客户客户客户", 10},
      {"\xFF", -1},         {"\xE5\xAE", -1},   {"\xED\xA0\x80", -1},     {"客户\xC0\xAF", -1},
  };
  for (size_t len = 0; len <= 72; ++len)
    for (size_t at = 0; at <= len; ++at)
      for (const auto& x : inserts) {
        std::string in = std::string(at, 'a') + x.bytes + std::string(len - at, 'b');
        int64_t want = x.codePoints < 0 ? -1 : static_cast<int64_t>(len) + x.codePoints;
        ASSERT_EQ(ValidUtf8Length(in), want) << len << " " << at << " " << x.bytes;
      }
}

TEST(TextOps, GetAssignValue) {
  struct Case {
    std::string text, key, term, want;
  } cases[] = {
      {"DisplayName=No\nX=1", "DisplayName=", "", "No"},
      {"A=1 B=2", "B=", "", ""},
      {"A=1 B=2", "A=", "", "1"},
      {"Notation=3", "Notation=", "", ""},
      {"Notation=3\n", "Notation=", "", "3"},
      {"K=v\r\n", "K=", "", "v\r"},
      {"Columns=\"Name Yes\" x", "Columns=\"", "\" ", "Name Yes"},
      {"Columns=\"Name", "Columns=\"", "\" ", ""},
      {"none", "K=", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(getAssignValue(c.text, c.key, c.term), c.want) << c.text;
}

TEST(TextOps, ConvertListOfValues) {
  std::vector<std::string> lines;
  Log log([&](std::string_view l) { lines.emplace_back(l); });
  auto pairs = convertListOfValues("1\tone\n2\ttwo\n", log);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], (TextPair{"1", "one"}));
  EXPECT_EQ(pairs[1], (TextPair{"2", "two"}));
  EXPECT_TRUE(lines.empty());
  pairs = convertListOfValues("bad\n\n3\tthree", log);
  ASSERT_EQ(pairs.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "WARNING: listofvalue white line?  bad\n\n3\tthree ===: bad ===");
}

TEST(TextOps, ConvertDataTypeAndHtml) {
  struct Case {
    std::string in, want;
  } cases[] = {{"I", "Integer"}, {"", ""}, {"int4", "int4"}, {"VA50", "Variable characters(50)"},
               {"DC10,2", "Decimal(10,2)"}, {"varchar(20)", "varchar(20)"}};
  for (const auto& c : cases) EXPECT_EQ(convertDataType(c.in), c.want) << c.in;
  EXPECT_EQ(HTMLEncode("a<b>&c"), "a&lt;b&gt;&c");
  EXPECT_EQ(HTMLEncode(""), "");
}

}  // namespace
}  // namespace vantorel
