// One generic model object. Every model element, diagram symbol and style
// record is a DMObject told apart by its type name and its property names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vantorel {

class DMIndex;
class DMObject;

using TextPair = std::pair<std::string, std::string>;

// A text property: a view of bytes that live as long as the conversion,
// kept by the upload's own copy of the file or by the index's text store
// (DMObject::SetText copies into it). Constructing one is explicit so that
// a temporary string never ends up viewed.
struct Text {
  constexpr Text() = default;
  constexpr explicit Text(std::string_view v) : view(v) {}
  std::string_view view;
};

// A list of integers (a symbol's points), kept in the upload's pool like
// the objects: tens of thousands of symbols hold one, and allocations of
// their own would have to be given back one by one. Like Text, it is made
// explicitly, so that a temporary vector never ends up viewed.
struct IntArray {
  constexpr IntArray() = default;
  constexpr explicit IntArray(std::span<const int64_t> v) : items(v) {}
  const int64_t* begin() const { return items.data(); }
  const int64_t* end() const { return items.data() + items.size(); }
  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  std::span<const int64_t> items;
};

// The six kinds a property may hold; the kind is part of the contract
// between the reader, the resolution steps and the encoders.
using Value =
    std::variant<Text, int64_t, DMObject*, std::vector<DMObject*>, IntArray, std::vector<TextPair>>;

// A named list in ChildObjects holds objects, or (for style records) integers.
// Its lists come from the upload's pool, like the maps holding them.
using ObjectList = std::pmr::vector<DMObject*>;
using IntList = std::pmr::vector<int64_t>;
using ChildList = std::variant<ObjectList, IntList>;

// Raised when a value of one kind is read as another. It aborts the
// conversion of one upload; the upload task catches it.
class WrongKind : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Small insertion-ordered map: objects carry a handful of names each, so a
// linear scan beats hashing in both time and memory. The names are not
// copied: they come from the tag tables or are literals, which outlive
// every object.
template <class V>
class FlatMap {
 public:
  struct Entry {
    template <class... Args>
    Entry(std::string_view n, Args&&... args) : text(n.data()), size(static_cast<uint32_t>(n.size())),
                                                 value(std::forward<Args>(args)...) {}
    std::string_view name() const { return {text, size}; }
    const char* text;
    uint32_t size;
    V value;
  };

  // The entries come from the upload's pool: thousands of objects each
  // hold a few maps, and the pool frees them all at once. The map itself
  // is kept small (every object holds three), so it is not a vector.
  explicit FlatMap(std::pmr::memory_resource* pool) : pool_(pool) {}
  FlatMap(const FlatMap&) = delete;
  FlatMap& operator=(const FlatMap&) = delete;
  ~FlatMap() {
    std::destroy(begin_(), end_());
    if (data_) pool_->deallocate(data_, cap_ * sizeof(Entry), alignof(Entry));
  }
  std::pmr::memory_resource* pool() const { return pool_; }

  const V* find(std::string_view key) const { return const_cast<FlatMap*>(this)->find(key); }
  V* find(std::string_view key) {
    for (Entry *e = data_, *end = end_(); e != end; ++e)
      if (e->name() == key) return &e->value;
    return nullptr;
  }
  // Sets or replaces; returns the stored value.
  V& set(std::string_view key, V&& value) {
    if (V* v = find(key)) {
      *v = std::move(value);
      return *v;
    }
    return emplaceBack(key, std::move(value)).value;
  }
  V& set(std::string_view key, const V& value) { return set(key, V(value)); }
  // Adds a key known to be absent, without looking for it.
  void append(std::string_view key, V&& value) { emplaceBack(key, std::move(value)); }
  // The same, building the value in place from args.
  template <class... Args>
  V& emplace(std::string_view key, Args&&... args) {
    return emplaceBack(key, std::forward<Args>(args)...).value;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Room for n entries.
  void reserve(size_t n) {
    if (n > cap_) moveTo(allocate(n), n);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Entry* begin() const { return data_; }
  const Entry* end() const { return data_ + size_; }

 private:
  Entry* begin_() { return data_; }
  Entry* end_() { return data_ + size_; }
  // Objects carry names of the vocabulary, a few hundred at most.
  static constexpr size_t kMaxEntries = UINT16_MAX;
  Entry* allocate(size_t n) {
    if (n > kMaxEntries) throw std::length_error("too many names on one object");
    return static_cast<Entry*>(pool_->allocate(n * sizeof(Entry), alignof(Entry)));
  }
  // Moves the entries to fresh room for cap of them.
  void moveTo(Entry* fresh, size_t cap) {
    std::uninitialized_move(begin_(), end_(), fresh);
    std::destroy(begin_(), end_());
    if (data_) pool_->deallocate(data_, cap_ * sizeof(Entry), alignof(Entry));
    data_ = fresh;
    cap_ = static_cast<uint16_t>(cap);
  }
  template <class... Args>
  Entry& emplaceBack(std::string_view key, Args&&... args) {
    if (size_ == cap_) {
      // Doubled, as a vector grows.
      const size_t cap = cap_ ? std::min(2 * size_t{cap_}, kMaxEntries) : 1;
      if (cap <= size_) throw std::length_error("too many names on one object");
      moveTo(allocate(cap), cap);
    }
    Entry& e = *std::construct_at(end_(), key, std::forward<Args>(args)...);
    ++size_;
    return e;
  }

  Entry* data_ = nullptr;
  uint16_t size_ = 0, cap_ = 0;
  std::pmr::memory_resource* pool_;
};

// Objects live in their index's pool (DMIndex::NewDMObject), which gives
// their memory back all at once when the index goes.
class DMObject {
 public:
  // The name must live as long as the object (NewDMObject keeps a copy).
  DMObject(std::string_view name, DMIndex* index, std::pmr::memory_resource* pool)
      : Name(name), Properties(pool), ChildObjects(pool), ChildObject(pool), BelongIndex(index) {}
  DMObject(const DMObject&) = delete;
  DMObject& operator=(const DMObject&) = delete;

  int64_t ID = 0;
  int64_t PID = 0;
  std::string_view Name;
  FlatMap<Value> Properties;
  FlatMap<ChildList> ChildObjects;
  FlatMap<DMObject*> ChildObject;
  DMIndex* BelongIndex;

  void SetID(int64_t id) { ID = id; }
  void SetPID(int64_t pid) { PID = pid; }
  void SetProperty(std::string_view name, Value value) { Properties.set(name, std::move(value)); }
  // A text property, copied into the index's text store.
  void SetText(std::string_view name, std::string_view text);
  // A list of integers, copied into the index's pool.
  void SetIntArray(std::string_view name, std::span<const int64_t> items);
  // Appends to the named list, creating it when absent. A list holds one
  // kind only; mixing kinds is a programming error.
  void AddChildObject(std::string_view name, DMObject* child);
  void AddChildObject(std::string_view name, int64_t value);
  // Appends several at once, making room for them in one step.
  void AddChildObjects(std::string_view name, std::span<DMObject* const> children);
  void SetChildObject(std::string_view name, DMObject* child) { ChildObject.set(name, std::move(child)); }
  // Sets the named list to a copy of list.
  void SetChildList(std::string_view name, const std::vector<DMObject*>& list) {
    ChildObjects.set(name, ObjectList(list.begin(), list.end(), ChildObjects.pool()));
  }

  // Accessors: an absent value gives the documented empty result; a value
  // of another kind throws WrongKind.
  std::string_view RawProperty(std::string_view name) const;
  int64_t IntProperty(std::string_view name, int64_t def) const;
  const std::vector<DMObject*>& ObjsProperty(std::string_view name) const;
  IntArray IntArrayProperty(std::string_view name) const;
  // Properties[name], else ChildObject[name] as an object value.
  bool GetAObjectOrProperty(std::string_view name, Value& out) const;
  const Value* FindProperty(std::string_view name) const { return Properties.find(name); }
  bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }

  // A fresh copy of the named list (empty when absent).
  std::vector<DMObject*> RawChildNode(std::string_view name) const {
    const ObjectList& l = ChildNodes(name);
    return {l.begin(), l.end()};
  }
  std::vector<int64_t> IntChildNode(std::string_view name) const;
  // The named list without copying (a shared empty list when absent).
  const ObjectList& ChildNodes(std::string_view name) const;
  bool HasChildList(std::string_view name) const { return ChildObjects.contains(name); }
  DMObject* OneChildNode(std::string_view name) const {
    DMObject* const* o = ChildObject.find(name);
    return o ? *o : nullptr;
  }

  // Writes the diagnostic dump through the index's line printer.
  void Print() const;
};

// The default printed form of a value, as the diagnostic dump shows it.
std::string FormatValue(const Value& v);
const char* KindName(const Value& v);

}  // namespace vantorel
