// Small helpers for the encoder tests: hand-built objects with a captured
// diagnostic log, and the expected text of heads and fields.
#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "common/log.h"

namespace vantorel::testing {

// A text value for hand-built objects. Objects view their texts, so the
// test keeps each one for the life of the test program.
inline Value T(std::string s) {
  static std::deque<std::string> kept;
  return Value(Text(kept.emplace_back(std::move(s))));
}
inline Value I(int64_t i) { return Value(i); }

struct TestModel {
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  std::unique_ptr<DMIndex> index =
      NewDMIndex(Log([l = lines](std::string_view line) { l->emplace_back(line); }));

  DMObject* make(std::string_view type, int64_t id,
                 std::vector<std::pair<std::string, Value>> props = {}) {
    DMObject* o = index->NewDMObject(type);
    o->SetID(id);
    // Objects do not copy property names: keep them with the model.
    for (auto& [k, v] : props) o->SetProperty(index->KeepText(k), std::move(v));
    return o;
  }

  bool logged(std::string_view line) const {
    for (const auto& l : *lines)
      if (l == line) return true;
    return false;
  }
  bool loggedPrefix(std::string_view prefix) const {
    for (const auto& l : *lines)
      if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
};

inline size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

inline std::string Hex(long long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", width, v);
  return buf;
}

// One field: 5-digit header (length × 32 + tag), then the value.
inline std::string F(int tag, std::string_view value) {
  return Hex(static_cast<long long>(CodePoints(value)) * 32 + tag, 5) + std::string(value);
}

// One record in a block: 5-digit length, then the text.
inline std::string R(std::string_view text) {
  return Hex(static_cast<long long>(CodePoints(text)), 5) + std::string(text);
}

}  // namespace vantorel::testing
