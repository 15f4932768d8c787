// The bytes of an uploaded document, which the parser rewrites in place and
// the objects' texts then view. Unlike a string, the buffer is not filled
// with zeros before a file is read into it: for a large model that costs
// about as much as the read itself.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vantorel {

class SourceBytes {
 public:
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }

  // n bytes: the first ones as they were, up to the old size; the rest
  // undefined until written.
  // Never without a buffer, so that data() is never null.
  void resize(size_t n) {
    if (n > capacity_ || !data_) {
      // One byte more, so that even an empty buffer has one.
      auto bigger = std::make_unique_for_overwrite<char[]>(n + 1);
      if (size_) std::memcpy(bigger.get(), data_.get(), size_ < n ? size_ : n);
      data_ = std::move(bigger);
      capacity_ = n;
    }
    size_ = n;
  }
  void assign(std::string_view s) {
    size_ = 0;
    resize(s.size());
    if (!s.empty()) std::memcpy(data_.get(), s.data(), s.size());
  }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace vantorel
