#include "text_store.h"

#include <cstring>

namespace vantorel {

namespace {
constexpr size_t kBlockSize = 64 * 1024;
}

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  const size_t need = text.size() + 1;
  if (need > left_) {
    // A text longer than a block gets a block of its own, so that the
    // current block's room is not thrown away for it.
    if (need > kBlockSize / 4) {
      blocks_.push_back(std::make_unique<char[]>(need));
      char* p = blocks_.back().get();
      std::memcpy(p, text.data(), text.size());
      p[text.size()] = '\0';
      return {p, text.size()};
    }
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    next_ = blocks_.back().get();
    left_ = kBlockSize;
  }
  char* p = next_;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  next_ += need;
  left_ -= need;
  return {p, text.size()};
}

}  // namespace vantorel
