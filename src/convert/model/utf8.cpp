#include "convert/model/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace vantorel {

namespace {
inline bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid sequence at s[i], or 0 with `bad` set to the length
// of the maximal invalid subpart to replace.
size_t validSeq(std::string_view s, size_t i, size_t& bad) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  unsigned char c = p[i];
  if (c < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  size_t j = 1;
  for (; j <= need; ++j) {
    if (i + j >= n) break;
    unsigned char d = p[i + j];
    unsigned char l = j == 1 ? lo : 0x80, h = j == 1 ? hi : 0xBF;
    if (d < l || d > h) break;
  }
  if (j == need + 1) return need + 1;
  bad = j;
  return 0;
}
}  // namespace

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += !isCont(c);
  return n;
}

std::string_view Utf8Prefix(std::string_view s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!isCont(static_cast<unsigned char>(s[i]))) {
      if (count == n) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

std::string_view Utf8CutBytes(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s;
  size_t end = maxBytes;
  while (end > 0 && isCont(static_cast<unsigned char>(s[end]))) --end;
  return s.substr(0, end);
}

namespace {

// Whether the last bytes from i on, fewer than eight, are all ASCII, found
// with one or two loads that may reach back before i: most texts are short
// and ASCII, and would otherwise end byte by byte. False for fewer than
// four bytes in a text shorter than eight, which are cheap to walk anyway.
inline bool asciiTail(const unsigned char* p, size_t i, size_t n) {
  if (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    return (w & 0x8080808080808080ull) == 0;
  }
  if (n - i < 4) return false;
  uint32_t a, b;
  std::memcpy(&a, p + i, 4);
  std::memcpy(&b, p + n - 4, 4);
  return ((a | b) & 0x80808080u) == 0;
}

// Walks s, eight ASCII bytes at a time wherever it can: most model text
// is ASCII, and text in other scripts still has ASCII runs between words.
// Returns the number of code points, or -1 at the first invalid sequence.
int64_t walkUtf8(std::string_view s) {
  const size_t n = s.size();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
  int64_t count = 0;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (i < n) {
    // Whole files are checked too: thirty-two bytes a step while they last.
    for (; i + 32 <= n; i += 32, count += 32) {
      uint64_t w[4];
      std::memcpy(w, p + i, 32);
      if ((w[0] | w[1] | w[2] | w[3]) & kHigh) break;
    }
    // Then eight; the ASCII bytes before the first other one are skipped
    // at once.
    for (; i + 8 <= n; i += 8, count += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (const uint64_t high = w & kHigh) {
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                    : std::countl_zero(high);
        const auto ascii = static_cast<size_t>(bit / 8);
        i += ascii;
        count += static_cast<int64_t>(ascii);
        break;
      }
    }
    // Byte by byte through a run of other scripts (and the last few bytes),
    // back to the wide steps at the next ASCII byte with room for them.
    while (i < n) {
      if (p[i] < 0x80) {
        if (i + 8 <= n) break;
        if (asciiTail(p, i, n)) {
          count += static_cast<int64_t>(n - i);
          i = n;
          break;
        }
        ++i;
        ++count;
        continue;
      }
      // The common sequences, checked in line: two bytes, and three bytes
      // whose second byte any continuation byte suits (most CJK text).
      if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && isCont(p[i + 1])) {
        i += 2;
      } else if (p[i] >= 0xE1 && p[i] <= 0xEF && p[i] != 0xED && i + 2 < n && isCont(p[i + 1]) &&
                 isCont(p[i + 2])) {
        i += 3;
      } else {
        size_t bad = 0;
        size_t len = validSeq(s, i, bad);
        if (!len) return -1;
        i += len;
      }
      ++count;
    }
  }
  return count;
}

}  // namespace

bool IsValidUtf8(std::string_view s) { return walkUtf8(s) >= 0; }

int64_t ValidUtf8Length(std::string_view s) { return walkUtf8(s); }

std::string SanitizeUtf8(std::string_view s) {
  if (IsValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    size_t bad = 0;
    size_t len = validSeq(s, i, bad);
    if (len) {
      out.append(s.data() + i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      i += bad;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace vantorel
