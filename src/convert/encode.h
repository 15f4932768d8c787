// The encoded model: paragraphs of blocks of records of fields, each part
// carrying its length in front.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class DMIndex;
class DMObject;

// A value that does not fit its digits: the conversion fails rather than
// hand a broken frame to a browser.
class ModelTooLarge : public std::runtime_error {
 public:
  explicit ModelTooLarge(const std::string& what) : std::runtime_error("model too large: " + what) {}
};

using Pieces = std::vector<std::string>;

struct EncodeParagraph {
  Pieces Result;
  int64_t ParaLen = 0;
  std::string toString() const;
};

struct EncodeResult {
  std::vector<EncodeParagraph> Result{EncodeParagraph{}};
  DMIndex* BelongIndex = nullptr;

  // Writes one block (header of 8 digits, then the pieces) into the last
  // paragraph; a paragraph that reaches 40960 characters is closed.
  void addResult(int64_t length, int kind, Pieces&& pieces);
  int64_t currentSpaceLen() const { return Result.back().ParaLen; }
  bool willNewParagraph(int64_t n) const { return currentSpaceLen() + n >= kParagraphLimit; }

  // The paragraph texts, paragraph 0 prefixed with the paragraph count.
  std::vector<std::string> convertToModelData() const;

  static constexpr int64_t kParagraphLimit = 40960;
};

// Upper-case hexadecimal, zero-padded to at least `width` digits.
std::string int216S(int64_t value, int width);
// The same, but a value that needs more than `width` digits throws
// ModelTooLarge naming `what`: a frame must never break.
std::string int216SFit(int64_t value, int width, std::string_view what);

// Record text of one object and its length in code points.
struct EncodedRecord {
  std::string text;
  int64_t length = 0;
};

// Field writer: the tag of each key is its position in `keys`.
void autoEncode(const DMObject& o, const std::vector<std::string_view>& keys, Pieces& pieces);
// Nested-record writer: one field per child of the named lists.
void autoEncode2(const DMObject& o, const std::vector<std::string_view>& lists,
                 const std::vector<int>& tags, int shift, Pieces& pieces);
// The object dispatcher: chooses the record writer by type name.
EncodedRecord encodeAObject(const DMObject& o);
void encodeObjectArray(const std::vector<DMObject*>& objects, int kind, bool splittable,
                       std::string_view target, EncodeResult& result);
void encodePackageObject(const DMObject& package, EncodeResult& result);

}  // namespace vantorel
