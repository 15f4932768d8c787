// Equality of short texts (tag and property names), which the reader and
// the property maps compare millions of times: a word or two at a time,
// without a call into the library for texts of a few letters.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vantorel {

inline bool SameShortText(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    if (n > 16) return std::memcmp(p, q, n) == 0;
    // The first and the last eight bytes, which overlap below sixteen.
    uint64_t x, y, u, v;
    std::memcpy(&x, p, 8);
    std::memcpy(&y, q, 8);
    std::memcpy(&u, p + n - 8, 8);
    std::memcpy(&v, q + n - 8, 8);
    return ((x ^ y) | (u ^ v)) == 0;
  }
  if (n >= 4) {
    uint32_t x, y, u, v;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, q, 4);
    std::memcpy(&u, p + n - 4, 4);
    std::memcpy(&v, q + n - 4, 4);
    return ((x ^ y) | (u ^ v)) == 0;
  }
  for (size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

}  // namespace vantorel
