/*
 * Builds the keys by which equal styles are recognised and the texts of the style block. A key
 * joins a style's fields in a fixed order, so it serves both for lookup and as the body of most
 * records. encodeAStyleKey picks the builder by type name and caches the result on the object, so
 * a style's fields must be complete before its key is first asked for. encodeAllStyles relies on
 * the numbers the registry has given and puts a four-digit header before each record.
 */
#include "convert/style/style_encode.h"

#include <algorithm>

#include "convert/encode/format_table.h"
#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/encode/encode.h"
#include "convert/encode/encode_hooks.h"
#include "convert/style/style_mgr.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

// A record header keeps the text length in 12 bits.
constexpr size_t kMaxStyleRecordLen = 4094;

// Colours that are not six characters long are replaced, which keeps the fields behind them at
// fixed offsets in the key.
std::string_view sixDigits(std::string_view color, std::string_view fallback) {
  return color.size() == 6 ? color : fallback;
}

struct GradientMode {
  int64_t in, out;
};
// The outputs go into a two-digit field of the line/fill key. The largest here, 136, is 88 in
// hexadecimal; a new row must not go above 255.
constexpr GradientMode kGradientModes[] = {
    {0, 0},       {16, 64},     {17, 68},     {18, 72},     {19, 76},     {32, 112},
    {33, 116},    {34, 120},    {35, 124},    {64, 80},     {65, 84},     {66, 88},
    {67, 92},     {128, 100},   {129, 96},    {130, 104},   {131, 108},   {256, 129},
    {257, 130},   {258, 134},   {259, 133},   {512, 131},   {513, 132},   {1024, 1},
    {1025, 2},    {1026, 3},    {1027, 4},    {1028, 66},   {1029, 70},   {1030, 74},
    {1031, 78},   {2048, 135},  {2049, 136},  {4097, 117},  {4098, 113},  {4099, 69},
    {4100, 65},   {4101, 85},   {4102, 81},   {4103, 97},   {4104, 101},
};

// Flags in two digits, then each column code in two digits.
std::string filterKey(const DMObject& style, std::initializer_list<PropertyKey> flags,
                      std::string_view columns) {
  std::string key = SignedHex(flagBits(style, flags), 2);
  // Codes keep their list order: 0 then 4 gives "0004", 4 then 0 gives "0400". The same columns in
  // another order therefore make another style.
  for (int64_t code : style.IntChildNode(columns)) key += SignedHex(code, 2);
  return key;
}

const GradientMode* findGradientMode(int64_t mode) {
  for (const auto& g : kGradientModes)
    if (g.in == mode) return &g;
  return nullptr;
}

}  // namespace

bool knownGradientMode(int64_t mode) { return findGradientMode(mode) != nullptr; }

int64_t encodeGradientMode(int64_t mode, const Log& log) {
  if (const GradientMode* g = findGradientMode(mode)) return g->out;
  log("STYLE WARNING: unknown gradientmode, return 0, mode is :", mode);
  return 0;
}

std::string fontStyleKey(std::string_view color, std::string_view font) {
  std::string key(sixDigits(color, "000000"));
  key += font.empty() ? std::string_view("Arial,8,N") : font;
  return key;
}

std::string lineFillStyleKey(std::string_view lineColor, std::string_view fillColor,
                             int64_t gradientFillMode, std::string_view gradientEndColor,
                             int64_t dashType, const Log& log) {
  std::string key;
  // Two colours of 6, a gradient mode of 2, an end colour of 6 and a dash type of 1 make 21
  // characters.
  key.reserve(21);
  key += sixDigits(lineColor, "111111");
  key += sixDigits(fillColor, "FEFEFE");
  key += SignedHex(encodeGradientMode(gradientFillMode, log), 2);
  key += sixDigits(gradientEndColor, "FEFEFE");
  // One digit only: a dash type of 16 or more keeps its first digit.
  key += SignedHex(dashType, 1).front();
  return key;
}

std::string encodeAStyleKey_FontStyle(const DMObject& style) {
  return fontStyleKey(style.RawProperty("color"), style.RawProperty("font"));
}

std::string encodeAStyleKey_SymbolFontStyle(const DMObject& style) {
  std::string key;
  for (DMObject* f : style.ChildNodes("fontStyles")) key += encodeAStyleKey(*f);
  return key;
}

std::string encodeAStyleKey_LineFillStyle(const DMObject& style) {
  return lineFillStyleKey(style.RawProperty("lineColor"), style.RawProperty("fillColor"),
                          style.IntProperty("gradientFillMode", 0),
                          style.RawProperty("gradientEndColor"), style.IntProperty("dashType", 1),
                          style.OwnerIndex->log);
}

std::string encodeAStyleKey_EntityFilterStyle(const DMObject& style) {
  return filterKey(style, {"stereotype", "attributes", "identifiers", "comment"},
                   "attributesColumns");
}

std::string encodeAStyleKey_TableFilterStyle(const DMObject& style) {
  return filterKey(style, {"stereotype", "displayName", "ownerDisplayName", "comment", "noColumn"},
                   "columnsColumns");
}

std::string encodeAStyleKey(DMObject& style) {
  // An empty text counts as not computed yet. Once a key is stored, later changes to the style's
  // fields no longer reach it.
  std::string_view cached = style.RawProperty("_encodeKey");
  if (!cached.empty()) return std::string(cached);
  std::string key;
  if (style.Name == "FontStyle")
    key = encodeAStyleKey_FontStyle(style);
  else if (style.Name == "SymbolFontStyle")
    key = encodeAStyleKey_SymbolFontStyle(style);
  else if (style.Name == "LineFillStyle")
    key = encodeAStyleKey_LineFillStyle(style);
  else if (style.Name == "EntityFilterStyle")
    key = encodeAStyleKey_EntityFilterStyle(style);
  else if (style.Name == "TableFilterStyle")
    key = encodeAStyleKey_TableFilterStyle(style);
  style.SetText("_encodeKey", key);
  return key;
}

// The default line/fill style, number 1, becomes "01" and its 21-character key, 23 characters in
// all. A symbol font style lists numbers instead of its key: three digits for itself, then two for
// the slot and two for the font in each of 19 slots, 79 in all. Its fonts must therefore be
// numbered already.
EncodedStyle encodeAStyle(DMObject& style) {
  EncodedStyle out;
  if (style.Name == "SymbolFontStyle") {
    out.text = CheckedHex(style.ID, 3, "symbol font style number");
    int64_t slot = 0;
    for (const DMObject* f : style.ChildNodes("fontStyles")) {
      out.text += SignedHex(slot++, 2);
      out.text += CheckedHex(f->ID, 2, "font style number");
    }
  } else {
    out.text = CheckedHex(style.ID, 2, "style number");
    out.text += encodeAStyleKey(style);
  }
  std::string repaired;
  // The view may point into `repaired`, so that string has to outlive it.
  std::string_view text = validText(out.text, repaired);
  text = Utf8Prefix(text, kMaxStyleRecordLen);
  // Measured after the repair and the cut, because the header must give the length of the text as
  // written.
  out.length = static_cast<int64_t>(Utf8Length(text));
  out.text = std::string(text);
  return out;
}

void StyleMgr::encodeAllStyles(EncodeResult& result) {
  // Fonts first, so that a reader can resolve symbol font slots at once.
  struct KindList {
    int kind;
    const std::vector<DMObject*>* list;
  };
  const KindList lists[] = {{format::style::font, &mFontStyles},
                            {format::style::symbolFont, &mSymbolFontStyles},
                            {format::style::lineFill, &mLineFillStyles},
                            {format::style::filter, &mEntityFilterStyles}};
  Pieces pieces;
  int64_t total = 0;
  for (const auto& [kind, list] : lists) {
    // Backwards, so the highest number of each kind is written first.
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      EncodedStyle rec = encodeAStyle(**it);
      // The kind sits in the last hexadecimal digit, the length in the three before it. A record
      // of 23 characters gives 23 * 16 = 368 plus the kind. The longest, 4094, gives 65504, which
      // still fits four digits with a kind of up to 15.
      pieces.push_back(SignedHex(rec.length * 16 + kind, 4));
      pieces.push_back(std::move(rec.text));
      total += rec.length + 4;
    }
  }
  result.addResult(total, format::block::styles, std::move(pieces));
}

void encodeAllStyles(StyleMgr& styles, EncodeResult& result) { styles.encodeAllStyles(result); }

}  // namespace vantorel
