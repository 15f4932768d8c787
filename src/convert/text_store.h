// The texts one conversion makes (shortened comments, sanitized names,
// converted data types...), kept in a few large blocks that live as long as
// the objects viewing them, instead of a string per property.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace vantorel {

class TextStore {
 public:
  TextStore() = default;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // A copy of text that stays put until the store goes; it is followed by
  // a NUL so that it can be handed to C functions.
  std::string_view Keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace vantorel
