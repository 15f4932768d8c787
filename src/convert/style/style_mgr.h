// The style registry of one upload. Diagrams and symbols refer to styles by
// number, so every distinct font, symbol font, line/fill and filter style is
// kept once, numbered in the order it is first asked for, and written once
// in the style block at the head of the encoded model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantorel {

class DMIndex;
class DMObject;
struct EncodeResult;

// The font slots of a symbol font style, in the order they are written. The
// name is how display preferences and font lists name the slot.
inline constexpr std::array<std::string_view, 19> kFontSlotNames = {
    "STRN",           "DISPNAME",      "Attributes", "EntityPrimaryAttribute",
    "EntityForeignAttribute", "Identifiers", "LABL", "CENTER",
    "SOURCE",         "DESTINATION",   "OBJXSTR",    "OWNERDISPNAME",
    "Columns",        "TablePkColumns", "TableFkColumns", "Keys",
    "Indexes",        "Triggers",      "Free Text"};
inline constexpr int kFreeTextSlot = 18;

// Symbol type numbers run 0..16; a diagram keeps one default pair per type.
inline constexpr int kDefaultPairCount = 17;

// Highest numbers the encoded style references can carry.
inline constexpr size_t kMaxFontStyles = 255;
inline constexpr size_t kMaxSymbolFontStyles = 4095;
inline constexpr size_t kMaxLineFillStyles = 255;
inline constexpr size_t kMaxFilterStyles = 255;

class StyleMgr {
 public:
  explicit StyleMgr(DMIndex* index) : OwnerIndex(index) {}
  StyleMgr(const StyleMgr&) = delete;
  StyleMgr& operator=(const StyleMgr&) = delete;

  // Number = position + 1. Entity and table filter styles share one list.
  std::vector<DMObject*> mFontStyles;
  std::vector<DMObject*> mSymbolFontStyles;
  std::vector<DMObject*> mLineFillStyles;
  std::vector<DMObject*> mEntityFilterStyles;
  // Registered records by style key.
  std::unordered_map<std::string, DMObject*> fontStyleUQ;
  std::unordered_map<std::string, DMObject*> symbolFontStyleUQ;
  std::unordered_map<std::string, DMObject*> lineFillStyleUQ;
  std::unordered_map<std::string, DMObject*> entityFilterStyleUQ;
  std::unordered_map<std::string, DMObject*> tableFilterStyleUQ;
  DMIndex* OwnerIndex;

  // Registers the five defaults the rest of the conversion relies on.
  void initDefault();

  // Registration: returns the record to use from then on, which is an equal
  // record registered earlier, the passed one (now numbered), or, once the
  // list is full, the last record of the list.
  DMObject* addFontStyle(DMObject* style);
  DMObject* addSymbolFontStyle(DMObject* style);
  DMObject* addLineFillStyle(DMObject* style);
  DMObject* addEntityFilterStyle(DMObject* style);
  DMObject* addTableFilterStyle(DMObject* style);

  // Registered font style of this colour and font; equal ones are found by
  // key before any record is made.
  DMObject* fontStyleFor(std::string color, std::string font);
  // Registered symbol font style over 19 registered font styles.
  DMObject* symbolFontStyleFor(const std::array<DMObject*, 19>& fonts);
  DMObject* lineFillStyleFor(std::string lineColor, std::string fillColor, int64_t dashType,
                             int64_t gradientFillMode, std::string gradientEndColor);

  // A colour number of the file in hexadecimal (convertBGRTo16Color), kept
  // as long as the conversion: symbols repeat a few colours thousands of
  // times.
  std::string_view hexColorText(std::string_view bgr);

  // Display preferences of a diagram (style_prefs.cpp).
  DMObject* getEntityFilterStyle(std::string_view text);
  DMObject* getTableFilterStyle(std::string_view text);
  DMObject* getViewFilterStyle(std::string_view text);
  int64_t getPackageFilterStyle(std::string_view text) const;
  int64_t getShortcutFilterStyle(std::string_view text) const;
  int64_t getProcedureFilterStyle(std::string_view text) const;

  // Default pairs, fonts and pens (style_pairs.cpp). The default pair list
  // has kDefaultPairCount entries, nullptr where the diagram gives none;
  // entry 0 is always present.
  std::vector<DMObject*> getDefaultFCLFStyle(std::string_view text);
  DMObject* _getDefaultLFStyle(std::string_view section, std::string_view sectionKey);
  DMObject* _getDefaultFCStyle(std::string_view section);
  DMObject* getSymbolFontStyle2(std::string_view fontList, const DMObject* defaultStyle);
  DMObject* getLineFillStyle2(std::string_view lineColor, std::string_view fillColor,
                              int64_t dashType, int64_t gradientMode,
                              std::string_view gradientEndColor);

  // Writes the style block (style_encode.cpp).
  void encodeAllStyles(EncodeResult& result);

 private:
  // Symbols repeat a handful of font lists; a list seen before with the
  // same default gives the same record, as long as reading it said nothing
  // (refusals and format warnings are printed on every ask).
  std::unordered_map<std::string, DMObject*> fontListMemo_;
  // The same for the colours, dash and gradient of a symbol's line and fill.
  std::unordered_map<std::string, DMObject*> lineFillMemo_;
  // The memo keys are built here: asked once per symbol, a key of its own
  // would cost an allocation and a free each time.
  std::string memoKey_;
  std::unordered_map<std::string, std::string_view> hexColors_;
  size_t diagnostics_ = 0;

  DMObject* registerStyle(DMObject* style, std::vector<DMObject*>& list, size_t limit,
                          std::unordered_map<std::string, DMObject*>& uq, const char* message);
  DMObject* appendStyle(DMObject* style, const std::string& key, std::vector<DMObject*>& list,
                        size_t limit, std::unordered_map<std::string, DMObject*>& uq,
                        const char* message);
};

std::unique_ptr<StyleMgr> NewStyleMgr(DMIndex* index);

}  // namespace vantorel
