// Objects by an id text (cid or objectId). A model registers tens of
// thousands of ids and resolution looks each one up several times. Model
// files number their objects "o1", "o2", ...: such ids index a plain array
// of objects, which is small and needs neither hashing nor comparing texts.
// Other ids go to slots in one array (open addressing) instead of a node
// per entry. The table does not copy ids: they are the objects' own texts,
// which live as long as the index holding the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantorel {

class DMObject;

class IdTable {
 public:
  // Room for n ids without growing.
  void reserve(size_t n);
  // Adds id -> o unless the id is present; false when it was. The text
  // must outlive the table.
  bool emplace(std::string_view id, DMObject* o);
  DMObject* find(std::string_view id) const;
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Calls f(id, object) for every entry, in no fixed order.
  template <class F>
  void ForEach(F f) const {
    for (size_t n = 0; n < dense_.size(); ++n)
      if (dense_[n]) f(denseIds_[n], dense_[n]);
    for (const Slot& s : slots_)
      if (s.object) f(s.id, s.object);
  }

 private:
  // The number n of an id written "o" and n in plain decimal (no sign, no
  // leading zero), below the array's limit; -1 for any other id.
  int64_t denseNumber(std::string_view id) const;

  // One probe reads one slot: the entry and the high bits of its hash,
  // compared before the texts.
  struct Slot {
    std::string_view id;
    DMObject* object = nullptr;  // null in an empty slot
    uint32_t check = 0;
  };

  static uint64_t hashOf(std::string_view id);
  // The slot holding id, or the empty slot where it belongs.
  size_t slotOf(std::string_view id, uint64_t hash) const;
  void grow(size_t capacity);

  std::vector<DMObject*> dense_;           // by number; null where none
  std::vector<std::string_view> denseIds_;  // beside it, read only by ForEach
  size_t denseLimit_ = 1 << 16;  // a hostile "o999999999" must not size the array
  std::vector<Slot> slots_;      // capacity is a power of two
  size_t slotsWanted_ = 16;      // the slots' first capacity (see reserve)
  size_t slotted_ = 0;           // entries in slots_
  size_t size_ = 0;              // all entries
};

}  // namespace vantorel
