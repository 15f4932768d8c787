// Style keys (equal for equal styles, and the body of most style records),
// the translation of brush gradient modes, and the style record texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/log.h"

namespace vantorel {

class DMObject;

// The key of a style record, computed once and cached under `_encodeKey`.
std::string encodeAStyleKey(DMObject& style);
std::string encodeAStyleKey_FontStyle(const DMObject& style);
std::string encodeAStyleKey_SymbolFontStyle(const DMObject& style);
std::string encodeAStyleKey_LineFillStyle(const DMObject& style);
std::string encodeAStyleKey_EntityFilterStyle(const DMObject& style);
std::string encodeAStyleKey_TableFilterStyle(const DMObject& style);

// The same keys from plain values, so that the registry can find an equal
// style before it makes a record.
std::string fontStyleKey(std::string_view color, std::string_view font);
std::string lineFillStyleKey(std::string_view lineColor, std::string_view fillColor,
                             int64_t gradientFillMode, std::string_view gradientEndColor,
                             int64_t dashType, const Log& log);

// The client's number for a brush gradient mode; 0, with a warning, for a
// mode it does not know.
int64_t encodeGradientMode(int64_t mode, const Log& log);
// Whether encodeGradientMode knows the mode (and so says nothing).
bool knownGradientMode(int64_t mode);

// A style record text: its number, then its key (or slot numbers for a
// symbol font style), at most 4094 code points so that the length fits the
// record header.
struct EncodedStyle {
  std::string text;
  int64_t length = 0;
};
EncodedStyle encodeAStyle(DMObject& style);

}  // namespace vantorel
