// Colour texts as display preferences and symbols give them, turned into the
// six hexadecimal digits (red, green, blue) the client draws with, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel {

// "r<sep>g<sep>b" in decimal to at least six hex digits; empty when the text
// has fewer than three parts. A part above 255 spills into the next colour.
std::string _convertRGBStrTo16ColorKernel(std::string_view text, std::string_view separator);
// "255 255 255" gives "FFFFFF".
std::string _convertRGBStrTo16Color(std::string_view text);
// "0, 128, 255" gives "0080FF".
std::string _convertRGBStrTo16Color1(std::string_view text);
// A decimal colour number with blue in the high byte: "255" gives "FF0000".
std::string convertBGRTo16Color(std::string_view text);
// The reverse: "FF0000" gives "255".
std::string convertToBGR(std::string_view text);

}  // namespace vantorel
