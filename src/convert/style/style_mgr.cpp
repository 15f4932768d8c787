/*
 * Keeps one record per distinct style and hands out its number. A request is turned into a key,
 * the key is looked up in the map of its kind, and only a miss leads to appendStyle, which numbers
 * the record and stores it in both list and map. The add methods take a finished record, while the
 * makers ending in For take plain values and build a record only on a miss. Numbers are list
 * positions plus one, so the lists may only grow at the end.
 */
#include "convert/style/style_mgr.h"

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/style/style_colors.h"
#include "convert/style/style_encode.h"

namespace vantorel {

namespace {
constexpr const char kFontFull[] = "WARNING, fontStyles number too big";
constexpr const char kSymbolFontFull[] = "WARING: symbolFontStyles number too big";
constexpr const char kLineFillFull[] = "WARNING: lineFillStyle number is too big";
constexpr const char kFilterFull[] = "WARNING: entityFilterStyle number is too big";
}  // namespace

std::unique_ptr<StyleMgr> NewStyleMgr(DMIndex* index) {
  auto mgr = std::make_unique<StyleMgr>(index);
  // The defaults must come before any other registration: other methods take front() of these
  // lists as their fallback and would fail on an empty list.
  mgr->initDefault();
  return mgr;
}

void StyleMgr::initDefault() {
  // The order fixes the numbers: line/fill 1, entity filter 1, table filter
  // 2, font 1, symbol font 1. Diagrams without preferences fall back on them.
  lineFillStyleFor("000000", "FFFFFF", 1, 0, "FFFFFF");

  DMObject* entity = OwnerIndex->NewDMObject("EntityFilterStyle");
  entity->SetProperty("attributes", int64_t{1});
  // In the layout tables of the column readers these are the name, the data type, the identifier
  // indicator and the null indicator. The table filter below uses 5 where this one has 4, since
  // the data type has another code there.
  for (int64_t code : {0, 4, 61, 62}) entity->AddChildObject("attributesColumns", code);
  addEntityFilterStyle(entity);

  DMObject* table = OwnerIndex->NewDMObject("TableFilterStyle");
  table->SetProperty("displayName", int64_t{1});
  for (int64_t code : {0, 5, 61, 62}) table->AddChildObject("columnsColumns", code);
  addTableFilterStyle(table);

  DMObject* font = fontStyleFor("000000", "Arial,8,N");
  std::array<DMObject*, 19> fonts;
  // The default symbol font style uses font 1 in all 19 slots.
  fonts.fill(font);
  symbolFontStyleFor(fonts);
}

DMObject* StyleMgr::appendStyle(DMObject* style, const std::string& key,
                                std::vector<DMObject*>& list, size_t limit,
                                std::unordered_map<std::string, DMObject*>& uq,
                                const char* message) {
  // A full list refuses the new record: it gets no number and its key is not stored, so the next
  // ask for the same style warns again. Raising the counter tells the memo code in the callers not
  // to remember this answer.
  if (list.size() >= limit) {
    ++diagnostics_;
    OwnerIndex->log(message);
    return list.back();
  }
  list.push_back(style);
  // Set after the push, so the first record gets 1.
  style->SetID(static_cast<int64_t>(list.size()));
  uq.emplace(key, style);
  return style;
}

DMObject* StyleMgr::registerStyle(DMObject* style, std::vector<DMObject*>& list, size_t limit,
                                  std::unordered_map<std::string, DMObject*>& uq,
                                  const char* message) {
  // Computes and caches the key, so the caller must have set all fields by now. When an equal
  // record exists, the passed one stays unnumbered and the caller has to use the returned one.
  std::string key = encodeAStyleKey(*style);
  auto it = uq.find(key);
  if (it != uq.end()) return it->second;
  return appendStyle(style, key, list, limit, uq, message);
}

DMObject* StyleMgr::addFontStyle(DMObject* style) {
  return registerStyle(style, mFontStyles, kMaxFontStyles, fontStyleUQ, kFontFull);
}

DMObject* StyleMgr::addSymbolFontStyle(DMObject* style) {
  return registerStyle(style, mSymbolFontStyles, kMaxSymbolFontStyles, symbolFontStyleUQ,
                       kSymbolFontFull);
}

DMObject* StyleMgr::addLineFillStyle(DMObject* style) {
  return registerStyle(style, mLineFillStyles, kMaxLineFillStyles, lineFillStyleUQ,
                       kLineFillFull);
}

DMObject* StyleMgr::addEntityFilterStyle(DMObject* style) {
  return registerStyle(style, mEntityFilterStyles, kMaxFilterStyles, entityFilterStyleUQ,
                       kFilterFull);
}

DMObject* StyleMgr::addTableFilterStyle(DMObject* style) {
  // Shares the list and its limit of 255 with the entity filters but has its own map, because an
  // entity and a table filter can have the same key text and still mean different things.
  return registerStyle(style, mEntityFilterStyles, kMaxFilterStyles, tableFilterStyleUQ,
                       kFilterFull);
}

std::string_view StyleMgr::hexColorText(std::string_view bgr) {
  // One lookup serves both cases: a new entry starts empty and is filled only the first time this
  // colour number is asked for.
  auto [it, fresh] = hexColors_.try_emplace(std::string(bgr));
  if (fresh) it->second = OwnerIndex->KeepText(convertBGRTo16Color(bgr));
  return it->second;
}

// The three makers below look the key up first: a diagram with thousands of
// symbols asks for the same few styles over and over, and should not leave
// a discarded record behind for each ask.

DMObject* StyleMgr::fontStyleFor(std::string color, std::string font) {
  // The key has to be built before the texts are moved into the record.
  std::string key = fontStyleKey(color, font);
  auto it = fontStyleUQ.find(key);
  if (it != fontStyleUQ.end()) return it->second;
  DMObject* style = OwnerIndex->NewDMObject("FontStyle");
  style->SetText("color", std::move(color));
  style->SetText("font", std::move(font));
  // Stored at once, so that encodeAStyleKey finds it and does not build it again.
  style->SetText("_encodeKey", key);
  return appendStyle(style, key, mFontStyles, kMaxFontStyles, fontStyleUQ, kFontFull);
}

DMObject* StyleMgr::symbolFontStyleFor(const std::array<DMObject*, 19>& fonts) {
  std::string key;
  // The default font key "000000Arial,8,N" has 15 characters, so 16 per slot avoids regrowth for
  // fonts of that size.
  key.reserve(19 * 16);
  for (DMObject* f : fonts) key += encodeAStyleKey(*f);
  auto it = symbolFontStyleUQ.find(key);
  if (it != symbolFontStyleUQ.end()) return it->second;
  DMObject* style = OwnerIndex->NewDMObject("SymbolFontStyle");
  for (DMObject* f : fonts) style->AddChildObject("fontStyles", f);
  style->SetText("_encodeKey", key);
  return appendStyle(style, key, mSymbolFontStyles, kMaxSymbolFontStyles, symbolFontStyleUQ,
                     kSymbolFontFull);
}

DMObject* StyleMgr::lineFillStyleFor(std::string lineColor, std::string fillColor,
                                     int64_t dashType, int64_t gradientFillMode,
                                     std::string gradientEndColor) {
  // The key takes the gradient mode before the dash type, this method the other way round. Both
  // are int64_t, so the compiler would not notice a swap. An unknown mode is warned about here on
  // each call, even when the style is then found.
  std::string key = lineFillStyleKey(lineColor, fillColor, gradientFillMode, gradientEndColor,
                                     dashType, OwnerIndex->log);
  auto it = lineFillStyleUQ.find(key);
  if (it != lineFillStyleUQ.end()) return it->second;
  DMObject* style = OwnerIndex->NewDMObject("LineFillStyle");
  style->SetText("lineColor", std::move(lineColor));
  style->SetText("fillColor", std::move(fillColor));
  style->SetProperty("dashType", dashType);
  style->SetProperty("gradientFillMode", gradientFillMode);
  style->SetText("gradientEndColor", std::move(gradientEndColor));
  style->SetText("_encodeKey", key);
  return appendStyle(style, key, mLineFillStyles, kMaxLineFillStyles, lineFillStyleUQ,
                     kLineFillFull);
}

}  // namespace vantorel
