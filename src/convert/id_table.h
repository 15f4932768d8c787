// Objects by an id text (cid or objectId). A model registers tens of
// thousands of ids and resolution looks each one up several times, so the
// table keeps its slots in one array (open addressing) instead of a node
// per entry. It does not copy the ids: they are the objects' own texts,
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
  struct Entry {
    std::string_view first;  // the id text, kept by its object's index
    DMObject* second = nullptr;
  };

 private:
  // One probe reads one slot: the entry and the high bits of its hash,
  // compared before the texts.
  struct Slot {
    Entry entry;
    uint32_t check = 0;
  };

 public:
  class const_iterator {
   public:
    const Entry& operator*() const { return at_->entry; }
    const Entry* operator->() const { return &at_->entry; }
    const_iterator& operator++() {
      ++at_;
      skipEmpty();
      return *this;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }
    bool operator!=(const const_iterator& o) const { return at_ != o.at_; }

   private:
    friend class IdTable;
    const_iterator(const Slot* at, const Slot* end) : at_(at), end_(end) { skipEmpty(); }
    void skipEmpty() {
      while (at_ != end_ && !at_->entry.second) ++at_;
    }
    const Slot* at_;
    const Slot* end_;
  };

  // Room for n ids without growing.
  void reserve(size_t n);
  // Adds id -> o unless the id is present; false when it was. The text
  // must outlive the table.
  bool emplace(std::string_view id, DMObject* o);
  DMObject* find(std::string_view id) const;
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  const_iterator end() const {
    return {slots_.data() + slots_.size(), slots_.data() + slots_.size()};
  }

 private:
  static uint64_t hashOf(std::string_view id);
  // The slot holding id, or the empty slot where it belongs.
  size_t slotOf(std::string_view id, uint64_t hash) const;
  void grow(size_t capacity);

  std::vector<Slot> slots_;  // capacity is a power of two; empty slots hold no object
  size_t size_ = 0;
};

}  // namespace vantorel
