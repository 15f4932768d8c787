// Memory for the objects of one conversion, handed out from blocks of a
// fixed size and given back all at once when the conversion's index goes.
// Blocks stay small enough to come from the process heap, which keeps the
// pages of one conversion for the next; a pool that grew its blocks
// without bound would map fresh pages, which are expensive, every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace vantorel {

class BlockPool final : public std::pmr::memory_resource {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A copy of text that stays put until the pool goes; it is followed by a
  // NUL so that it can be handed to C functions.
  std::string_view Keep(std::string_view text);

 private:
  // Most requests are small and fit the current block: that path stays
  // short, the rest is out of line.
  void* do_allocate(size_t bytes, size_t alignment) override {
    auto skip = static_cast<size_t>(-reinterpret_cast<uintptr_t>(next_) & (alignment - 1));
    if (bytes + alignment > kOwnBlock || skip + bytes > left_)
      return allocateSlowly(bytes, alignment);
    char* p = next_ + skip;
    next_ = p + bytes;
    left_ -= skip + bytes;
    return p;
  }
  void* allocateSlowly(size_t bytes, size_t alignment);
  void do_deallocate(void*, size_t, size_t) override {}  // all at once, at the end
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  static constexpr size_t kBlockSize = 64 * 1024;
  // A request larger than this gets a block of its own, so that the current
  // block's room is not thrown away for it.
  static constexpr size_t kOwnBlock = kBlockSize / 4;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace vantorel
