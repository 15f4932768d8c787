#include "convert/style/style_colors.h"

#include <cstdint>
#include <vector>

#include "convert/encode/encode.h"
#include "convert/read/tag_tables.h"

namespace vantorel {

namespace {

// At least six upper-case hex digits. A negative colour (only from a broken
// file) is written as its 64-bit pattern, which every key treats as no
// colour because it is not six digits long.
std::string hexColor(int64_t v) { return UpperHex(static_cast<uint64_t>(v), 6); }

// Swaps the low and the high byte; what lies above the three bytes spills
// into the low byte, as the colour numbers are combined bitwise.
int64_t swapRedBlue(int64_t n) { return ((n % 256) * 65536) | (n & 0xFF00) | (n / 65536); }

}  // namespace

std::string _convertRGBStrTo16ColorKernel(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (parts.size() < 3) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  if (parts.size() < 3) return {};
  int64_t r = DecimalOrZero(parts[0]);
  int64_t g = DecimalOrZero(parts[1]);
  int64_t b = DecimalOrZero(parts[2]);
  uint64_t v = ((static_cast<uint64_t>(r) * 256) | static_cast<uint64_t>(g)) * 256 |
               static_cast<uint64_t>(b);
  return hexColor(static_cast<int64_t>(v));
}

std::string _convertRGBStrTo16Color(std::string_view text) {
  return _convertRGBStrTo16ColorKernel(text, " ");
}

std::string _convertRGBStrTo16Color1(std::string_view text) {
  return _convertRGBStrTo16ColorKernel(text, ", ");
}

std::string convertBGRTo16Color(std::string_view text) {
  return hexColor(swapRedBlue(DecimalOrZero(text)));
}

std::string convertToBGR(std::string_view text) {
  int64_t n = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else {
      n = 0;  // not a hexadecimal number
      break;
    }
    if (n > (INT64_MAX >> 4)) {
      n = 0;
      break;
    }
    n = n * 16 + d;
  }
  return std::to_string(swapRedBlue(n));
}

}  // namespace vantorel
