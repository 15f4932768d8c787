// Reads the diagram blocks back out of model data, merging the pieces of
// each diagram by id, the way the client does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "convert/model/utf8.h"

namespace vantorel::diagramtest {

// Turns stored model data back into the fields of each diagram, so tests can compare them with
// expected text. DecodeDiagrams first converts a paragraph to code points with ToU32, because the
// lengths in the frames count characters and not bytes. It then walks block by block, reading the
// heads through HexAt, and appends the fields of diagram blocks to the entry with their diagram
// id, in the order they were written. Framing is taken as valid here, so run CheckModelFrames on
// the data first.
struct DiagramField {
  int type;
  std::u32string value;
};

struct DecodedDiagram {
  int blocks = 0;
  int endMarks = 0;
  bool endMarkLast = false;  // the end mark closed the diagram's last block
  std::vector<DiagramField> fields;

  std::vector<DiagramField> symbols() const {
    std::vector<DiagramField> r;
    // Types 0 and 1 hold the diagram's two texts, 10 its default styles and 14 the end mark; what
    // remains is symbols.
    for (const auto& f : fields)
      if (f.type != 0 && f.type != 1 && f.type != 10 && f.type != 14) r.push_back(f);
    return r;
  }
};

inline std::u32string ToU32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length and its own payload bits. For 客, bytes E5 AE A2, n
    // is 3 and the mask 0x0F leaves 5; two continuation bytes bring it to 0x5BA2.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out += cp;
    i += static_cast<size_t>(n);
  }
  return out;
}

inline std::string ToUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// Expects uppercase digits. t.at throws std::out_of_range when the text ends inside the number.
inline int64_t HexAt(const std::u32string& t, size_t pos, size_t width) {
  int64_t v = 0;
  for (size_t i = 0; i < width; ++i) {
    char32_t c = t.at(pos + i);
    v = v * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return v;
}

// Diagrams by id, from model data as stored (paragraph 0 with its count).
inline std::map<int64_t, DecodedDiagram> DecodeDiagrams(const std::vector<std::string>& paragraphs) {
  std::map<int64_t, DecodedDiagram> out;
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    std::u32string t = ToU32(paragraphs[p]);
    size_t pos = p == 0 ? 4 : 0;
    while (pos < t.size()) {
      int64_t h = HexAt(t, pos, 8);
      // A block head is length * 16 + kind: 000001B0 is 27 characters of kind 0. Kind 9 marks a
      // diagram piece.
      size_t len = static_cast<size_t>(h / 16), end = pos + 8 + len;
      if (h % 16 == 9) {
        size_t q = pos + 8;
        DecodedDiagram& d = out[HexAt(t, q, 4)];
        ++d.blocks;
        d.endMarkLast = false;
        q += 4;
        while (q < end) {
          // A field head is length * 32 + type: 042C is 33 characters of type 12.
          int64_t g = HexAt(t, q, 4);
          size_t n = static_cast<size_t>(g / 32);
          int type = static_cast<int>(g % 32);
          if (type == 14) {
            ++d.endMarks;
            d.endMarkLast = q + 4 == end;
          }
          d.fields.push_back({type, t.substr(q + 4, n)});
          q += 4 + n;
        }
      }
      pos = end;
    }
  }
  return out;
}

}  // namespace vantorel::diagramtest
