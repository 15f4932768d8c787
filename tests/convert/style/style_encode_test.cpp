// Style keys, gradient modes and the style block.
#include <gtest/gtest.h>

#include "convert/encode/encode.h"
#include "convert/frame_reader.h"
#include "convert/style/style_encode.h"
#include "convert/style_test_util.h"

namespace vantorel {
namespace {

using styletest::Styles;

// The result needs the owner index before the styles are written. The style block is its first
// element.
std::string StyleBlockOf(StyleMgr& mgr) {
  EncodeResult r;
  r.OwnerIndex = mgr.OwnerIndex;
  mgr.encodeAllStyles(r);
  return r.Result[0].toString();
}

TEST(StyleBlock, FreshRegistryWritesFiveRecordsInBlockOrder) {
  Styles s;
  std::string symbolFont = "001";
  // After the style number 001 comes one pair for each of the 19 slots: the slot in hex, then font
  // style 01. That makes 3 + 19 * 4 = 79 characters, ending in 1201 for slot 18.
  for (int slot = 0; slot < 19; ++slot) {
    char pair[8];
    std::snprintf(pair, sizeof pair, "%02X01", slot);
    symbolFont += pair;
  }
  // A record starts with four hex digits holding length * 16 + kind. The font record has 2 + 6 + 9
  // = 17 characters, so 17 * 16 + 0 gives 0110; a filter has 12 characters and kind 3, which gives
  // 00C3.
  const std::string records[] = {
      "0110" "01000000Arial,8,N",                    // font style 1 (kind 0)
      "04F1" + symbolFont,                            // symbol font style 1 (kind 1)
      "0172" "01000000FFFFFF00FFFFFF1",               // line/fill style 1 (kind 2)
      "00C3" "0202" "00053D3E",                       // table filter 2 (kind 3), last first
      "00C3" "0102" "00043D3E",                       // entity filter 1
  };
  std::string body;
  for (const auto& r : records) body += r;
  char header[16];
  // The block header uses the same scheme with eight digits and a 1 in the lowest one. The body is
  // ASCII here, so its byte size equals its character count.
  std::snprintf(header, sizeof header, "%08zX", body.size() * 16 + 1);
  EXPECT_EQ(StyleBlockOf(s.mgr), header + body);
  EXPECT_EQ(symbolFont.size(), 79u);
  EXPECT_EQ(symbolFont.substr(0, 11), "00100010101");
  EXPECT_EQ(symbolFont.substr(75), "1201");
}

TEST(StyleBlock, RecordsGoFromLastToFirstWithinEachKind) {
  Styles s;
  s.mgr.fontStyleFor("FF0000", "宋体,9,N");  // two code points of CJK count as two
  const std::string first = "00E0" "02FF0000宋体,9,N";
  // The first 8 characters are the block header. The new font has number 2 and is written first;
  // its length is 2 + 6 + 6 = 14 code points, hence 00E0.
  EXPECT_EQ(StyleBlockOf(s.mgr).substr(8, first.size()), first);
  // The whole paragraph is one block: a reader finds every frame sound.
  EncodeResult r;
  r.OwnerIndex = s.index.get();
  s.mgr.encodeAllStyles(r);
  EXPECT_EQ(CheckModelFrames(r.convertToModelData()), "");
}

// The key is line colour, fill colour, the translated mode in two hex digits, gradient end colour
// and one dash digit. Mode 65 translates to 84, written 54. A colour that is not six characters
// long falls back to 111111 for the line and FEFEFE for the fill and the gradient end.
TEST(StyleKeys, LineFillKeysAndFallbacks) {
  struct Case {
    const char *line, *fill;
    int64_t mode;
    const char* end;
    int64_t dash;
    const char* key;
  } cases[] = {
      {"000000", "FFFFFF", 0, "FFFFFF", 1, "000000FFFFFF00FFFFFF1"},
      {"000000", "FFFFFF", 65, "FFFFFF", 1, "000000FFFFFF54FFFFFF1"},
      {"000000", "FFFFFF", 4104, "FFFFFF", 1, "000000FFFFFF65FFFFFF1"},
      {"000000", "FFFFFF", 0, "FFFFFF", 10, "000000FFFFFF00FFFFFFA"},
      {"000000", "FFFFFF", 0, "FFFFFF", 17, "000000FFFFFF00FFFFFF1"},  // first digit of "11"
      {"", "eee", 0, "1234567", 2, "111111FEFEFE00FEFEFE2"},
      {"eeeeee", "abcdef", 0, "FFFFFF", 1, "eeeeeeabcdef00FFFFFF1"},
  };
  for (const auto& c : cases) {
    Styles s;
    DMObject* lf = s.lineFill(c.line, c.fill, c.dash, c.mode, c.end);
    EXPECT_EQ(encodeAStyleKey(*lf), c.key);
    EXPECT_EQ(lf->RawProperty("_encodeKey"), c.key);  // cached
  }
}

TEST(StyleKeys, UnknownGradientModeWarnsEachTimeTheKeyIsComputed) {
  Styles s;
  EXPECT_EQ(encodeGradientMode(5, s.index->log), 0);
  DMObject* a = s.lineFill("000000", "FFFFFF", 1, 5, "FFFFFF");
  DMObject* b = s.lineFill("000000", "FFFFFF", 1, 5, "FFFFFF");
  EXPECT_EQ(encodeAStyleKey(*a), "000000FFFFFF00FFFFFF1");
  EXPECT_EQ(encodeAStyleKey(*a), "000000FFFFFF00FFFFFF1");  // cached: no new line
  encodeAStyleKey(*b);
  // One line comes from the direct call, one from the first key of a and one from the key of b,
  // although b has the same values: the cache belongs to the object, not to the key.
  EXPECT_EQ(s.count("STYLE WARNING: unknown gradientmode, return 0, mode is : 5"), 3u);
}

TEST(StyleKeys, GradientModeTranslation) {
  Styles s;
  const std::pair<int64_t, int64_t> cases[] = {
      {0, 0},     {16, 64},   {19, 76},   {35, 124},  {64, 80},   {67, 92},  {128, 100},
      {129, 96},  {256, 129}, {259, 133}, {512, 131}, {1024, 1},  {1031, 78}, {2049, 136},
      {4097, 117}, {4100, 65}, {4104, 101},
  };
  for (auto [in, out] : cases) EXPECT_EQ(encodeGradientMode(in, s.index->log), out) << in;
  // None of these modes may take the path for unknown modes, which would log a line.
  EXPECT_TRUE(s.lines->empty());
}

TEST(StyleKeys, FontAndFilterKeys) {
  Styles s;
  // A colour of five characters is replaced by 000000 and an empty font by Arial,8,N.
  EXPECT_EQ(encodeAStyleKey(*s.font("12345", "")), "000000Arial,8,N");
  EXPECT_EQ(encodeAStyleKey(*s.font("00FF00", "Tahoma,9,B")), "00FF00Tahoma,9,B");

  DMObject* entity = s.filter("EntityFilterStyle", {0, 63});
  entity->SetProperty("stereotype", int64_t{1});
  entity->SetProperty("comment", int64_t{1});
  entity->SetProperty("identifiers", int64_t{0});
  // Flags come first as a hex sum, then two hex digits for each column code. The two flags set to
  // 1 add up to 9, the one set to 0 adds nothing, and 63 is written 3F.
  EXPECT_EQ(encodeAStyleKey(*entity), "09" "003F");

  DMObject* table = s.filter("TableFilterStyle", {});
  for (const char* flag : {"stereotype", "displayName", "ownerDisplayName", "comment", "noColumn"})
    table->SetProperty(flag, int64_t{1});
  // Five flags with the values 1 to 16 add up to 31, and no column digits follow.
  EXPECT_EQ(encodeAStyleKey(*table), "1F");

  // An object of a type without a key gives an empty text, not an error.
  EXPECT_EQ(encodeAStyleKey(*s.index->NewDMObject("FCLFStyle")), "");
}

TEST(StyleRecords, LongRecordsAreCutToFitTheHeader) {
  Styles s;
  DMObject* big = s.mgr.fontStyleFor("000000", std::string(5000, 'x'));
  EncodedStyle rec = encodeAStyle(*big);
  // 4094 * 16 still fits the four hex digits of a record header. A length of 4096 would need a
  // fifth.
  EXPECT_EQ(rec.length, 4094);
  EXPECT_EQ(rec.text.substr(0, 8), "02000000");
  // Cut by code points, never inside a character.
  std::string font(4080, 'x');
  for (int i = 0; i < 30; ++i) font += "宋";
  EncodedStyle cut = encodeAStyle(*s.mgr.fontStyleFor("000000", font));
  EXPECT_EQ(cut.length, 4094);
  // Number and colour take 8 characters and the x's 4080, which leaves room for 6 of the 30 wide
  // ones. Each takes 3 bytes in UTF-8, so size() counts bytes while length counts code points.
  EXPECT_EQ(cut.text.size(), 8 + 4080 + 6 * 3u);
}

}  // namespace
}  // namespace vantorel
