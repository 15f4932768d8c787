// The encoded model: paragraphs of blocks of records of fields, each part
// carrying its length in front.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantorel {

class DMIndex;

// A value that does not fit its digits: the conversion fails rather than
// hand a broken frame to a browser.
class ModelTooLarge : public std::runtime_error {
 public:
  explicit ModelTooLarge(const std::string& what) : std::runtime_error("model too large: " + what) {}
};

struct EncodeParagraph {
  std::vector<std::string> Result;
  int64_t ParaLen = 0;
  std::string toString() const;
};

struct EncodeResult {
  std::vector<EncodeParagraph> Result{EncodeParagraph{}};
  DMIndex* BelongIndex = nullptr;
};

}  // namespace vantorel
