// UTF-8 helpers. Every length in the encoded model counts code points, and
// text must reach the browser as valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel {

// Number of code points of valid UTF-8 text.
size_t Utf8Length(std::string_view s);
// The first n code points of valid UTF-8 text (all of it when shorter).
std::string_view Utf8Prefix(std::string_view s, size_t n);
// The longest prefix of at most maxBytes bytes that ends on a character
// boundary, so that a byte-counted cut never splits a character.
std::string_view Utf8CutBytes(std::string_view s, size_t maxBytes);
bool IsValidUtf8(std::string_view s);
// The number of code points of s when it is valid UTF-8, else -1.
int64_t ValidUtf8Length(std::string_view s);
// Replaces every maximal invalid subsequence by one U+FFFD, as browsers
// decode. Valid text comes back unchanged.
std::string SanitizeUtf8(std::string_view s);
// Appends the UTF-8 bytes of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace vantorel
