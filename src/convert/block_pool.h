// Memory for the objects of one conversion, handed out from blocks of a
// fixed size and given back all at once when the conversion's index goes.
// Blocks stay small enough to come from the process heap, which keeps the
// pages of one conversion for the next; a pool that grew its blocks
// without bound would map fresh pages, which are expensive, every time.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace vantorel {

class BlockPool : public std::pmr::memory_resource {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A copy of text that stays put until the pool goes; it is followed by a
  // NUL so that it can be handed to C functions.
  std::string_view Keep(std::string_view text);

 private:
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void*, size_t, size_t) override {}  // all at once, at the end
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace vantorel
