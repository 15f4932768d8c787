// The default font and line/fill pair of each symbol type, read from the
// symbol sections of a diagram's display preferences, and the fonts and
// colours a symbol carries itself.
#include <stdexcept>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/style/style_colors.h"
#include "convert/style/style_encode.h"
#include "convert/style/style_mgr.h"
#include "convert/style/style_prefs.h"
#include "convert/read/tag_tables.h"
#include "convert/model/text_ops.h"

namespace vantorel {

namespace {

// symbolType is an index into the list of default pairs, so it must stay below kDefaultPairCount.
struct Section {
  std::string_view name;
  int symbolType;
};
// Visited in this order; it decides the numbers of styles first met here,
// and that a "PDMPCKG" section wins over a "LDMPCKG" one.
constexpr Section kSections[] = {
    {"LDMENTT", 2}, {"LDMPCKG", 3}, {"PDMPCKG", 3}, {"LDMRLSH", 4}, {"LDMINHR", 8},
    {"LDMLINH", 6}, {"Free Symbol", 15}, {"TABL", 12}, {"VIEW", 11}, {"PROC", 9},
    {"REFR", 13},   {"VREF", 16},   {"USRDEPD", 5},
};

constexpr std::string_view kSectionPrefix = "DisplayPreferences\\Symbol\\";

// A colour of the section, or `fallback` with the warning when unreadable.
std::string sectionColor(std::string_view section, std::string_view key, const char* warning,
                         std::string_view sectionKey, const Log& log) {
  // A missing setting and an unreadable one end the same way, with the warning and the fallback
  // colour.
  std::string value = prefValue(section, key);
  std::string color = value.empty() ? std::string() : _convertRGBStrTo16Color(value);
  if (color.empty()) {
    log(warning, sectionKey);
    color = "eeeeee";
  }
  return color;
}

const ObjectList& slotFonts(const DMObject* symbolFontStyle) {
  const auto& fonts = symbolFontStyle->ChildNodes("fontStyles");
  // Callers index the result with slot numbers 0 to 18, so a style with another number of fonts
  // must stop here.
  if (fonts.size() != kFontSlotNames.size())
    throw std::logic_error("symbol font style without its 19 font slots");
  return fonts;
}

}  // namespace

// Sections that do not occur leave their entry null. Types 1, 10 and 14 have no section in the
// table and so are null in every result.
std::vector<DMObject*> StyleMgr::getDefaultFCLFStyle(std::string_view text) {
  std::vector<DMObject*> pairs(kDefaultPairCount, nullptr);
  auto makePair = [this](DMObject* fonts, DMObject* lineFill) {
    DMObject* pair = OwnerIndex->NewDMObject("FCLFStyle");
    pair->SetChildObject("symbolFontStyle", fonts);
    pair->SetChildObject("lineFillStyle", lineFill);
    return pair;
  };
  for (const Section& s : kSections) {
    std::string key(kSectionPrefix);
    key += s.name;
    size_t at = text.find(key);
    if (at == std::string_view::npos) continue;
    // A section runs to the next "DisplayP" or to the end of the text. The search starts 20
    // characters in, because the section's own heading begins with the same word and would
    // otherwise end it at once.
    size_t end = at + 20 < text.size() ? text.find("DisplayP", at + 20) : std::string_view::npos;
    std::string_view section =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    DMObject* lineFill = _getDefaultLFStyle(section, key);
    DMObject* fonts = _getDefaultFCStyle(section);
    pairs[static_cast<size_t>(s.symbolType)] = makePair(fonts, lineFill);
  }
  // An inheritance link is drawn like the root link it hangs from.
  pairs[7] = pairs[6];
  // Built from the first registered styles, which initDefault provides, so it does not depend on
  // the text at all.
  pairs[0] = makePair(mSymbolFontStyles.front(), mLineFillStyles.front());
  return pairs;
}

// Each unreadable part falls back on its own: a bad brush colour does not affect the pen, and a
// bad pen leaves dash type 1 and a black line.
DMObject* StyleMgr::_getDefaultLFStyle(std::string_view section, std::string_view sectionKey) {
  const Log& log = OwnerIndex->log;
  std::string fill = sectionColor(section, "Brush color=",
                                  "WARNING Brush color= format error in section ", sectionKey, log);
  int64_t mode = DecimalOrZero(prefValue(section, "Brush gradient mode="));
  std::string end =
      sectionColor(section, "Brush gradient color=",
                   "STYLE WARNING Brush gradient color= format error in section ", sectionKey, log);

  int64_t dashType = 1;
  std::string lineColor = "000000";
  std::string pen = prefValue(section, "Pen=");
  if (pen.empty()) {
    log("STYLE WARNING: Pen= no value, set to 1 and 000000");
  } else {
    // style width red green blue
    std::vector<std::string_view> parts;
    std::string_view rest = pen;
    // Splits at single blanks; the piece behind the last blank is added before the loop ends. "1 0
    // 255 0 0" gives five parts: style 1, width 0 and the colour "255 0 0", which becomes
    // "FF0000". The width is not used.
    while (true) {
      size_t blank = rest.find(' ');
      parts.push_back(rest.substr(0, blank));
      if (blank == std::string_view::npos) break;
      rest.remove_prefix(blank + 1);
    }
    if (parts.size() < 5) {
      log("STYLE WARNING: Pen= value not right, set o 1 and 000000:", pen);
    } else {
      int64_t style = DecimalOrZero(parts[0]);
      // Pen styles 1 to 5 are taken over as they are; 0, 6 and other values become 1.
      dashType = style >= 1 && style <= 5 ? style : 1;
      std::string rgb(parts[2]);
      rgb += ' ';
      rgb += parts[3];
      rgb += ' ';
      rgb += parts[4];
      lineColor = _convertRGBStrTo16Color(rgb);
    }
  }
  return lineFillStyleFor(std::move(lineColor), std::move(fill), dashType, mode, std::move(end));
}

// Fills each slot from two settings named after it, such as "STRNFont=" and "STRNFont color=",
// then asks for the symbol font style over the result.
DMObject* StyleMgr::_getDefaultFCStyle(std::string_view section) {
  std::array<DMObject*, 19> fonts;
  for (size_t i = 0; i < kFontSlotNames.size(); ++i) {
    std::string key(kFontSlotNames[i]);
    std::string font = prefValue(section, key + "Font=");
    std::string colorText = prefValue(section, key + "Font color=");
    // Both settings are needed. With one of them missing the slot takes font 1 and nothing is
    // logged.
    if (font.empty() || colorText.empty()) {
      fonts[i] = mFontStyles.front();
      continue;
    }
    // The comma form is tried first. "255 0 0" has no commas and so fewer than three parts, which
    // gives an empty text and leads on to the blank form. The other order would cut "0, 128, 255"
    // at its blanks and leave commas in the parts.
    std::string color = _convertRGBStrTo16Color1(colorText);
    if (color.empty()) color = _convertRGBStrTo16Color(colorText);
    if (color.empty()) {
      OwnerIndex->log("STYLE WARNING: Font color not right, set to 111111:", colorText);
      color = "111111";
    }
    fonts[i] = fontStyleFor(std::move(color), std::move(font));
  }
  return symbolFontStyleFor(fonts);
}

DMObject* StyleMgr::getSymbolFontStyle2(std::string_view fontList, const DMObject* defaultStyle) {
  // Replaced before the memo key is built, so that a null default and the first style share one
  // entry.
  if (!defaultStyle) defaultStyle = mSymbolFontStyles.front();
  // The address of the default has a fixed size, so the font list can follow it without a
  // separator. The same list over another default gives another key, as slots it leaves out come
  // from that default.
  memoKey_.assign(reinterpret_cast<const char*>(&defaultStyle), sizeof defaultStyle);
  memoKey_ += fontList;
  if (auto it = fontListMemo_.find(memoKey_); it != fontListMemo_.end()) return it->second;
  // Copied only on a miss: the copy is moved into the map, while memoKey_ keeps its buffer for the
  // next symbol.
  std::string memoKey = memoKey_;
  const size_t diagnosticsBefore = diagnostics_;

  const auto& defaults = slotFonts(defaultStyle);
  // Each line reads: slot name, blank, colour number, blank, font. The
  // added line feed ends the last line like the others.
  std::string text(fontList);
  text += '\n';
  std::array<DMObject*, 19> fonts;
  for (size_t i = 0; i < kFontSlotNames.size(); ++i) {
    std::string key(kFontSlotNames[i]);
    key += ' ';
    std::string value = prefValue(text, key);
    if (value.empty()) {
      fonts[i] = defaults[i];
      continue;
    }
    // Only the first blank splits the value, so font names may contain blanks. For the line "STRN
    // 255 Arial,8,N" the value is "255 Arial,8,N", which gives the colour "FF0000" and the font
    // "Arial,8,N".
    size_t blank = value.find(' ');
    if (blank == std::string::npos) {
      ++diagnostics_;
      OwnerIndex->log("STYLE WARNING: fontstr format wrong:", value);
      fonts[i] = defaults[i];
      continue;
    }
    fonts[i] = fontStyleFor(convertBGRTo16Color(std::string_view(value).substr(0, blank)),
                            value.substr(blank + 1));
  }
  DMObject* style = symbolFontStyleFor(fonts);
  // An unchanged counter means that no line was malformed and no list was full. Otherwise the
  // answer is not stored, and the next ask goes through the list again and repeats the warning.
  if (diagnostics_ == diagnosticsBefore) fontListMemo_.emplace(std::move(memoKey), style);
  return style;
}

DMObject* StyleMgr::getLineFillStyle2(std::string_view lineColor, std::string_view fillColor,
                                      int64_t dashType, int64_t gradientMode,
                                      std::string_view gradientEndColor) {
  bool gradient = !gradientEndColor.empty();
  // Without an end colour the given mode is ignored. Doing this before the key is built lets
  // symbols that differ only in an unused mode share one entry.
  const int64_t mode = gradient ? gradientMode : 0;
  // Each text behind its length, so that no two sets of texts give one key.
  memoKey_.clear();
  for (std::string_view text : {lineColor, fillColor, gradientEndColor}) {
    const size_t n = text.size();
    memoKey_.append(reinterpret_cast<const char*>(&n), sizeof n);
    memoKey_ += text;
  }
  memoKey_.append(reinterpret_cast<const char*>(&dashType), sizeof dashType);
  memoKey_.append(reinterpret_cast<const char*>(&mode), sizeof mode);
  if (auto it = lineFillMemo_.find(memoKey_); it != lineFillMemo_.end()) return it->second;
  std::string memoKey = memoKey_;
  const size_t diagnosticsBefore = diagnostics_;
  DMObject* style =
      lineFillStyleFor(convertBGRTo16Color(lineColor), convertBGRTo16Color(fillColor), dashType,
                       mode, gradient ? convertBGRTo16Color(gradientEndColor) : "FEFEFE");
  // The warning for an unknown gradient mode does not raise the counter, so the mode needs its own
  // test here; without it the warning would appear only for the first symbol.
  if (diagnostics_ == diagnosticsBefore && knownGradientMode(mode))
    lineFillMemo_.emplace(std::move(memoKey), style);
  return style;
}

}  // namespace vantorel
