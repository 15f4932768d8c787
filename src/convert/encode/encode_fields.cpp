// The writing primitives of records: head ids, flag digits and fields.
#include <string>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/encode/encode.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

// Tag and length share five hex digits: the tag takes the low five bits, so it must stay below 32,
// and the length can reach 32767. Ten characters under tag 3 give 10 × 32 + 3 = 323, or 0x143.
// There is no range check here; callers bound the length first.
void fieldHeader(int64_t length, int tag, EncodedRecord& rec) {
  rec.hex(static_cast<uint64_t>(length * 32 + tag), 5);
}

// Null both when the property is missing and when it holds something other than text, so callers
// need just one test.
const Text* textProperty(const DMObject& o, std::string_view key) {
  const Value* v = o.FindProperty(key);
  return v ? std::get_if<Text>(v) : nullptr;
}

}  // namespace

std::string describeObject(const DMObject& o) {
  // Tried in this order, skipping empty text, so an object without a name is still told apart by
  // its code or cid. The numeric ID is the last resort.
  for (std::string_view key : {"name", "code", "cid"})
    if (const Text* s = textProperty(o, key); s && !s->view.empty())
      return std::string(o.Name) + " \"" + std::string(s->view) + "\"";
  return std::string(o.Name) + " " + std::to_string(o.ID);
}

// The result views either `s` or `storage`, so both must outlive it, and `storage` must not be
// reused while the view is in use. Text that is already valid is not copied.
std::string_view validText(std::string_view s, std::string& storage) {
  if (IsValidUtf8(s)) return s;
  storage = SanitizeUtf8(s);
  return storage;
}

std::string_view validText(std::string_view s, std::string& storage, int64_t& codePoints) {
  // One pass both checks and counts; a negative count means invalid UTF-8. The count is then taken
  // again from the repaired text, because headers must match what is written.
  codePoints = ValidUtf8Length(s);
  if (codePoints >= 0) return s;
  storage = SanitizeUtf8(s);
  codePoints = static_cast<int64_t>(Utf8Length(storage));
  return storage;
}

std::string headIDText(int64_t id, const DMObject& owner, std::string_view role) {
  if (id < 0) {
    // Only an object whose type has no counter has a negative id; no record
    // carries that id, so the reference is written as the id of nothing.
    owner.OwnerIndex->log("WARNING: id without number written as 0000:", role, "of",
                          describeObject(owner));
    return "0000";
  }
  // Ids stand side by side without separators, so a fifth digit would shift everything after it.
  // Too large an id therefore ends the conversion.
  if (id > kMaxHeadId)
    throw ModelTooLarge(std::string(role) + " of " + describeObject(owner) + " is " +
                        std::to_string(id) + ", above " + std::to_string(kMaxHeadId));
  return SignedHex(id, 4);
}

void encodeHeadID(int64_t id, const DMObject& owner, std::string_view role, EncodedRecord& rec) {
  rec.ascii(headIDText(id, owner, role));
}

void encodeObjectID(const DMObject& o, EncodedRecord& rec) { encodeHeadID(o.ID, o, "id", rec); }

void encodeObjectIDPID(const DMObject& o, EncodedRecord& rec) {
  encodeHeadID(o.ID, o, "id", rec);
  encodeHeadID(o.PID, o, "parent id", rec);
}

// `defaultText` is written as given when the link is missing, so it must itself be `width`
// characters long.
void encodeChildObjectID(const DMObject& o, std::string_view key, int width,
                         std::string_view defaultText, EncodedRecord& rec) {
  const DMObject* child = o.OneChildNode(key);
  if (!child) {
    rec.ascii(defaultText);
    return;
  }
  // Full head ids share the rules of headIDText: a warning for a negative id, an exception above
  // kMaxHeadId. The narrower widths below turn a negative id into zeros without a log entry.
  if (width == 4) {
    encodeHeadID(child->ID, o, key, rec);
    return;
  }
  if (child->ID < 0) {
    rec.ascii(std::string(static_cast<size_t>(width), '0'));
    return;
  }
  rec.ascii(CheckedHex(child->ID, width, std::string(key) + " of " + describeObject(o)));
}

// The first key is worth 1, the next 2, then 4, and so on. Four keys with the first and third set
// give 1 + 4 = 5. Only the integer 1 sets a bit; a missing property, text or another number leaves
// it clear.
int flagBits(const DMObject& o, std::initializer_list<PropertyKey> keys) {
  int bits = 0, bit = 1;
  for (const PropertyKey& key : keys) {
    const Value* v = o.Properties.find(key.name, key.word);
    const int64_t* i = v ? std::get_if<int64_t>(v) : nullptr;
    if (i && *i == 1) bits |= bit;
    // Shifts for clear flags too, so a key's bit depends only on its place in the list. Reordering
    // a caller's keys changes the written format.
    bit <<= 1;
  }
  return bits;
}

// Empty text writes no field. Text over kMaxFieldLen characters becomes several fields with the
// same tag: 2 × kMaxFieldLen + 5 characters give two full fields and one of 5. Exactly
// kMaxFieldLen stays a single field.
void encodeTextField(int tag, std::string_view text, EncodedRecord& rec) {
  if (text.empty()) return;
  std::string storage;
  int64_t n = 0;
  std::string_view s = validText(text, storage, n);
  while (n > kMaxFieldLen) {
    std::string_view chunk = Utf8Prefix(s, kMaxFieldLen);
    fieldHeader(kMaxFieldLen, tag, rec);
    rec.append(chunk, kMaxFieldLen);
    // The view advances by bytes while `n` counts characters; the two differ as soon as the text
    // is not plain ASCII.
    s.remove_prefix(chunk.size());
    n -= kMaxFieldLen;
  }
  fieldHeader(n, tag, rec);
  rec.append(s, n);
}

// The number is written in decimal, and a minus sign counts towards the length: -12 has length 3.
void encodeIntField(int tag, int64_t value, EncodedRecord& rec) {
  std::string d = std::to_string(value);
  fieldHeader(static_cast<int64_t>(d.size()), tag, rec);
  rec.ascii(d);
}

// `codePoints` must be the character count of `value`, and `value` must already be valid UTF-8,
// since neither is checked here. An overlong value throws instead of being split as in
// encodeTextField.
void encodeRawField(const DMObject& owner, int tag, std::string_view value, int64_t codePoints,
                    EncodedRecord& rec) {
  if (codePoints > kMaxFieldLen)
    throw ModelTooLarge("a field of " + describeObject(owner) + " has " +
                        std::to_string(codePoints) + " characters, more than " +
                        std::to_string(kMaxFieldLen));
  fieldHeader(codePoints, tag, rec);
  rec.append(value, codePoints);
}

void encodeIDRun(const DMObject& o, std::string_view list, int tag, EncodedRecord& rec) {
  const auto& members = o.ChildNodes(list);
  if (members.empty()) return;
  std::string run;
  run.reserve(members.size() * 4);
  // A null member still takes four digits, which keeps later members in their places. Three
  // members make a field of length 12, and as the digits are ASCII, run.size() is also the
  // character count.
  for (const DMObject* m : members) run += m ? headIDText(m->ID, o, list) : "0000";
  encodeRawField(o, tag, run, static_cast<int64_t>(run.size()), rec);
}

void encodeValueList(const DMObject& o, int tag, EncodedRecord& rec) {
  const Value* v = o.FindProperty("listOfValues");
  if (!v) return;
  const auto* pairs = std::get_if<std::vector<TextPair>>(v);
  if (!pairs) {
    o.OwnerIndex->log("WARNING: property type not right,", o.RawProperty("cid"), "listOfValues");
    return;
  }
  std::string entry;
  // Each pair becomes at least one field with the same tag, in list order. The separator is
  // written even when value or label is empty, so no pair is dropped as empty text.
  for (const auto& [value, label] : *pairs) {
    entry.assign(value);
    entry += "$1%F#";
    entry += label;
    encodeTextField(tag, entry, rec);
  }
}

// A tag is also the index of its key in `names`, so `last` must be below names.size(). Tags with
// an empty key are skipped. A property takes precedence over a child object of the same key. Empty
// text and null links write nothing, but an integer 0 is written as "0".
void autoEncode(const DMObject& o, TagNames names, int first, int last, EncodedRecord& rec) {
  for (int tag = first; tag <= last; ++tag) {
    const PropertyKey& key = names[static_cast<size_t>(tag)];
    if (key.name.empty()) continue;
    if (const Value* v = o.Properties.find(key.name, key.word)) {
      if (const auto* s = std::get_if<Text>(v)) {
        encodeTextField(tag, s->view, rec);
      } else if (const auto* i = std::get_if<int64_t>(v)) {
        encodeIntField(tag, *i, rec);
      } else if (const auto* obj = std::get_if<DMObject*>(v)) {
        if (*obj) encodeIntField(tag, (*obj)->ID, rec);
      } else {
        o.OwnerIndex->log("WARNING: property type not right,", o.RawProperty("cid"), key.name);
      }
    } else if (DMObject* const* child = o.ChildObject.find(key.name, key.word); child && *child) {
      encodeIntField(tag, (*child)->ID, rec);
    }
  }
}

void autoEncode2(const DMObject& o, TagNames names, std::initializer_list<int> tags, int shift,
                 EncodedRecord& rec) {
  for (const int tag : tags) {
    ForEachPrefetching(o.ChildNodes(names[static_cast<size_t>(tag)]), [&](const DMObject* child) {
      if (!child) return;
      // Written in place, its header filled in once its length is known.
      const size_t header = rec.reserveHeader(5);
      // Taken after the header is reserved, so the length covers the child's record alone. That
      // record may contain children of its own, as encodeAObject can lead back here.
      const int64_t start = rec.length;
      encodeAObject(*child, rec);
      const int64_t length = rec.length - start;
      // The header has 20 bits and `shift` of them belong to the tag, which must fit there. With a
      // shift of 5 the longest record is 0xFFFFF >> 5 = 32767 characters; 100 characters under tag
      // 7 give 3207, or 0xC87.
      if (length > (0xFFFFF >> shift))
        throw ModelTooLarge("the record of " + describeObject(*child) + " in " + describeObject(o) +
                            " has " + std::to_string(length) + " characters, more than " +
                            std::to_string(0xFFFFF >> shift));
      rec.patchHex(header, static_cast<uint64_t>((length << shift) + tag), 5);
    });
  }
}

}  // namespace vantorel
