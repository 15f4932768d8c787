/*
 * Serves the pool requests that the inline path turns away, and copies texts into the pool. Small
 * requests advance next_ and reduce left_ within the newest shared block.
 */
#include "convert/model/block_pool.h"

#include <cstdint>
#include <cstring>

namespace vantorel {

void* BlockPool::allocateSlowly(size_t bytes, size_t alignment) {
  if (bytes + alignment > kOwnBlock) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes + alignment));
    void* p = blocks_.back().get();
    size_t room = bytes + alignment;
    return std::align(alignment, bytes, p, room);
  }
  auto skip = static_cast<size_t>(-reinterpret_cast<uintptr_t>(next_) & (alignment - 1));
  // The rest of the old block is given up, but blocks_ still owns it. A fresh block always
  // suffices: bytes plus alignment is at most 16384 here, out of 65536.
  if (skip + bytes > left_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    next_ = blocks_.back().get();
    left_ = kBlockSize;
    skip = static_cast<size_t>(-reinterpret_cast<uintptr_t>(next_) & (alignment - 1));
  }
  char* p = next_ + skip;
  next_ = p + bytes;
  left_ -= skip + bytes;
  return p;
}

std::string_view BlockPool::Keep(std::string_view text) {
  if (text.empty()) return {};
  auto* p = static_cast<char*>(do_allocate(text.size() + 1, 1));
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return {p, text.size()};
}

}  // namespace vantorel
