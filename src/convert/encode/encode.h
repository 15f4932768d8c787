// The encoded model: paragraphs of blocks of records of fields, each part
// carrying its length in front. Every length counts code points, never bytes.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/model/dm_object.h"

namespace vantorel {

class DMIndex;
class DMObject;

// A value that does not fit its digits: the conversion fails rather than
// hand a broken frame to a browser.
class ModelTooLarge : public std::runtime_error {
 public:
  explicit ModelTooLarge(const std::string& what)
      : std::runtime_error("model too large: " + what) {}
};

using Pieces = std::vector<std::string>;

struct EncodeParagraph {
  Pieces Result;
  // Code points of the blocks written here (headers included); the count
  // prefix of paragraph 0 is not counted.
  int64_t ParaLen = 0;
  std::string toString() const;
};

struct EncodeResult {
  std::vector<EncodeParagraph> Result{EncodeParagraph{}};
  DMIndex* OwnerIndex = nullptr;

  // Writes one block (header of 8 digits, then the pieces, `length` code
  // points in all) into the last paragraph; a paragraph that reaches 40960
  // characters is closed and later blocks go to a new one.
  void addResult(int64_t length, int kind, Pieces&& pieces);
  int64_t currentSpaceLen() const { return Result.back().ParaLen; }
  bool willNewParagraph(int64_t n) const { return currentSpaceLen() + n >= kParagraphLimit; }

  // The paragraph texts, paragraph 0 prefixed with the paragraph count.
  std::vector<std::string> convertToModelData() const;

  static constexpr int64_t kParagraphLimit = 40960;
};

// Upper-case hexadecimal digits of v, zero-padded to at least `width`.
std::string UpperHex(uint64_t v, int width);
// UpperHex appended to out.
void AppendUpperHex(std::string& out, uint64_t v, int width);
// The same for a signed value: a minus sign before the digits.
std::string SignedHex(int64_t value, int width);
// The same, but a value that needs more than `width` digits (or is
// negative) throws ModelTooLarge naming `what`: a frame must never break.
std::string CheckedHex(int64_t value, int width, std::string_view what);

// Widths of the format.
inline constexpr int64_t kMaxHeadId = 0xFFFF;       // ids in heads, 4 digits
inline constexpr int64_t kMaxFieldLen = 32767;      // field value, 5-digit header / 32
inline constexpr int64_t kMaxRecordLen = 0xFFFFF;   // record text, 5 digits
inline constexpr int64_t kMaxBlockLen = 0xFFFFFFF;  // block body, 8 digits / 16

// A record text while it is built, with its length in code points kept as
// it grows, so that no record is ever scanned twice.
struct EncodedRecord {
  std::string text;
  int64_t length = 0;

  // Heads and headers: ASCII, one code point per byte.
  void ascii(std::string_view s) {
    makeRoom();
    text += s;
    length += static_cast<int64_t>(s.size());
  }
  void append(std::string_view utf8, int64_t codePoints) {
    makeRoom();
    text += utf8;
    length += codePoints;
  }
  // UpperHex(v, width), ASCII.
  void hex(uint64_t v, int width) {
    makeRoom();
    const size_t before = text.size();
    AppendUpperHex(text, v, width);
    length += static_cast<int64_t>(text.size() - before);
  }
  bool empty() const { return text.empty(); }

  // A header whose value depends on what follows it: `width` zeros now,
  // which patchHex overwrites once that is written; returns where it is.
  size_t reserveHeader(int width) {
    makeRoom();
    size_t at = text.size();
    text.append(static_cast<size_t>(width), '0');
    length += width;
    return at;
  }
  // v in `width` upper-case hexadecimal digits at `at`; v must fit.
  void patchHex(size_t at, uint64_t v, int width) {
    for (size_t i = at + static_cast<size_t>(width); i-- > at; v >>= 4)
      text[i] = "0123456789ABCDEF"[v & 0xF];
  }

 private:
  // Most records take a few hundred bytes: one allocation instead of a
  // run of doublings, and none for a record that stays empty.
  void makeRoom() {
    if (text.empty()) text.reserve(256);
  }
};

// How an object is named in a "model too large" message.
std::string describeObject(const DMObject& o);

// `s` itself when it is valid UTF-8, else its repair in `storage`: one
// U+FFFD per invalid sequence, as a browser decodes it, so that the lengths
// written agree with what the reader counts.
std::string_view validText(std::string_view s, std::string& storage);
// The same, with the number of code points of the result, found in the
// same pass.
std::string_view validText(std::string_view s, std::string& storage, int64_t& codePoints);

// Head items. Ids go in 4 hexadecimal digits; an id above 65535 throws
// ModelTooLarge, a negative id (an object the numbering skipped) is
// written as "0000", the id of nothing.
std::string headIDText(int64_t id, const DMObject& owner, std::string_view role);
void encodeHeadID(int64_t id, const DMObject& owner, std::string_view role, EncodedRecord& rec);
void encodeObjectID(const DMObject& o, EncodedRecord& rec);
void encodeObjectIDPID(const DMObject& o, EncodedRecord& rec);
void encodeChildObjectID(const DMObject& o, std::string_view key, int width,
                         std::string_view defaultText, EncodedRecord& rec);
// Bit i set when the i-th property is the integer 1.
int flagBits(const DMObject& o, std::initializer_list<PropertyKey> keys);

// Fields. A text longer than 32767 code points becomes several fields of
// the same tag; text that is not valid UTF-8 is written as a browser would
// decode it (one U+FFFD per invalid sequence), so lengths always agree.
void encodeTextField(int tag, std::string_view text, EncodedRecord& rec);
void encodeIntField(int tag, int64_t value, EncodedRecord& rec);
// One field whose value is already measured and valid (nested records, id
// runs); a value over 32767 code points throws ModelTooLarge naming `owner`.
void encodeRawField(const DMObject& owner, int tag, std::string_view value, int64_t codePoints,
                    EncodedRecord& rec);
// The 4-digit ids of a child list, one after another, under `tag`;
// nothing when the list is empty.
void encodeIDRun(const DMObject& o, std::string_view list, int tag, EncodedRecord& rec);
// Each (value, label) pair of `listOfValues` as "value$1%F#label".
void encodeValueList(const DMObject& o, int tag, EncodedRecord& rec);

// A record type's property names by tag, with their words; "" where no
// property goes under a tag.
using TagNames = std::span<const PropertyKey>;

// The names of a record type in the generated format table (its `kNames`)
// as TagNames, the words worked out when the program is compiled.
template <size_t N>
constexpr std::array<PropertyKey, N> tagKeys(const std::array<std::string_view, N>& names) {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return std::array<PropertyKey, N>{PropertyKey(names[I])...};
  }(std::make_index_sequence<N>{});
}
template <const auto& Names>
inline constexpr auto kTagKeys = tagKeys(Names);

// Field writer: a field for each of the tags `first` to `last` whose
// property (names[tag]) the object has: text, integer or linked object's id.
void autoEncode(const DMObject& o, TagNames names, int first, int last, EncodedRecord& rec);
// Nested-record writer: one field per child of the lists named under
// `tags`, list by list, the header being the child's length shifted by
// `shift` plus the list's tag.
void autoEncode2(const DMObject& o, TagNames names, std::initializer_list<int> tags, int shift,
                 EncodedRecord& rec);

// The object dispatcher: chooses the record writer by type name and
// appends the object's record to `rec`. Nothing appended means that
// nothing is written for the object.
void encodeAObject(const DMObject& o, EncodedRecord& rec);
// The same into a record of its own.
EncodedRecord encodeAObject(const DMObject& o);
void encodeObjectArray(std::span<DMObject* const> objects, int kind, bool splittable,
                       std::string_view target, EncodeResult& result);
void encodePackageObject(const DMObject& package, EncodeResult& result);

}  // namespace vantorel
