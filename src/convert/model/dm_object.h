// One generic model object. Every model element, diagram symbol and style
// record is a DMObject told apart by its type name and its property names.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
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

// A name packed into one word: its length in the low byte and up to seven
// of its bytes above it. Names of up to seven bytes are told apart by the
// word alone; longer ones share it only when their first seven bytes match.
// Names are short words of the vocabulary; a longer one is a programming
// error.
// The words of constant names are put together byte by byte, as a
// little-endian load would.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t NameWord(std::string_view s) {
  const size_t n = s.size();
  const char* p = s.data();
  if (n > 0xFF) throw std::length_error("property name too long");
  uint64_t w = 0;
  if (std::is_constant_evaluated()) {
    // The same word, byte by byte, for names in constant lists.
    for (size_t i = 0; i < n && i < 7; ++i)
      w |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * (i + 1));
    return w | n;
  }
  if (n >= 8) {
    std::memcpy(&w, p, 8);
  } else if (n >= 4) {
    // The first and the last four bytes, which overlap below eight.
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    w = lo | (uint64_t{hi} << ((n - 4) * 8));
  } else if (n > 0) {
    auto b = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])} << (i * 8); };
    w = b(0) | b(n / 2) | b(n - 1);
  }
  return (w << 8) | n;
}

// A name with its word, for lists of names written in the code: the word
// of each is worked out once, when the program is compiled.
struct PropertyKey {
  constexpr PropertyKey(const char* s) : name(s), word(NameWord(name)) {}
  constexpr PropertyKey(std::string_view s) : name(s), word(NameWord(s)) {}
  PropertyKey(const std::string& s) : PropertyKey(std::string_view(s)) {}
  std::string_view name;
  uint64_t word;
};

// Small insertion-ordered map: objects carry a handful of names each, so a
// linear scan beats hashing in both time and memory. The names are not
// copied: they come from the tag tables or are literals, which outlive
// every object. Each entry keeps its name's word, so that the scan reads
// one word per entry and looks at the name itself only on a likely match.
template <class V>
class FlatMap {
 public:
  struct Entry {
    Entry(std::string_view n, V&& v) : Entry(n, NameWord(n), std::move(v)) {}
    Entry(std::string_view n, uint64_t w, V&& v) : text(n.data()), word(w), value(std::move(v)) {}
    template <class... Args>
    Entry(std::string_view n, std::in_place_t, Args&&... args)
        : text(n.data()), word(NameWord(n)), value(std::forward<Args>(args)...) {}
    std::string_view name() const { return {text, static_cast<size_t>(word & 0xFF)}; }
    const char* text;
    uint64_t word;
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

  const V* find(std::string_view key) const { return find(key, NameWord(key)); }
  V* find(std::string_view key) { return find(key, NameWord(key)); }
  // The same with the key's word (NameWord) at hand.
  const V* find(std::string_view key, uint64_t word) const {
    return const_cast<FlatMap*>(this)->find(key, word);
  }
  V* find(std::string_view key, uint64_t word) {
    if (!(present_ & bitOf(word))) return nullptr;
    for (Entry *e = data_, *end = end_(); e != end; ++e)
      if (e->word == word && sameTail(e->text, key)) return &e->value;
    return nullptr;
  }
  // Sets or replaces; returns the stored value.
  V& set(std::string_view key, V&& value) { return set(key, NameWord(key), std::move(value)); }
  V& set(std::string_view key, uint64_t word, V&& value) {
    if (V* v = find(key, word)) {
      *v = std::move(value);
      return *v;
    }
    return emplaceBack(key, word, std::move(value)).value;
  }
  V& set(std::string_view key, const V& value) { return set(key, V(value)); }
  // Adds a key known to be absent, without looking for it.
  void append(std::string_view key, V&& value) { emplaceBack(key, std::move(value)); }
  void append(const PropertyKey& key, V&& value) {
    emplaceBack(key.name, key.word, std::move(value));
  }
  // The same, building the value in place from args.
  template <class... Args>
  V& emplace(std::string_view key, Args&&... args) {
    return emplaceBack(key, std::in_place, std::forward<Args>(args)...).value;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Room for n entries; the reader knows an object's size before filling it.
  void reserve(size_t n) {
    if (n > cap_) moveTo(allocate(n), n);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Entry* begin() const { return data_; }
  const Entry* end() const { return data_ + size_; }

 private:
  // The bytes past the seventh, for names whose words are equal (and so
  // are their lengths), eight at a time: the last eight overlap the ones
  // before, so no load reaches past either name.
  static bool sameTail(const char* text, std::string_view key) {
    const size_t n = key.size();
    if (n <= 7) return true;
    auto at = [](const char* p) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      return w;
    };
    for (size_t i = 7; i + 8 < n; i += 8)
      if (at(text + i) != at(key.data() + i)) return false;
    return at(text + n - 8) == at(key.data() + n - 8);
  }
  // The bit of present_ that a name's word sets.
  static uint32_t bitOf(uint64_t word) {
    return uint32_t{1} << ((word * 0x9E3779B97F4A7C15ull) >> 59);
  }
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
  Entry& emplaceBack(Args&&... args) {
    if (size_ < cap_) {
      Entry& e = *std::construct_at(end_(), std::forward<Args>(args)...);
      ++size_;
      present_ |= bitOf(e.word);
      return e;
    }
    Entry& e = emplaceGrowing(std::forward<Args>(args)...);
    present_ |= bitOf(e.word);
    return e;
  }
  // Out of line, so that the common case above stays small enough to be
  // built in place where it is called.
  template <class... Args>
  [[gnu::noinline]] Entry& emplaceGrowing(Args&&... args) {
    // Made in the new room before the others move, in case the arguments
    // refer to them; doubled, as a vector grows.
    const size_t cap = cap_ ? std::min(2 * size_t{cap_}, kMaxEntries) : 1;
    if (cap <= size_) throw std::length_error("too many names on one object");
    Entry* fresh = allocate(cap);
    std::construct_at(fresh + size_, std::forward<Args>(args)...);
    moveTo(fresh, cap);
    return data_[size_++];
  }

  Entry* data_ = nullptr;
  uint16_t size_ = 0, cap_ = 0;
  // One bit for each name held, picked by its word: the encoders ask for
  // many names an object does not have, and most of those are told so by
  // this bit alone.
  uint32_t present_ = 0;
  std::pmr::memory_resource* pool_;
};

// Objects live in their index's pool (DMIndex::NewDMObject), which frees
// them all at once: an object is only destroyed when one of its values
// holds memory of its own, which SetProperty reports to the index.
class DMObject {
 public:
  // The name must live as long as the object (NewDMObject keeps a copy).
  DMObject(std::string_view name, DMIndex* index, std::pmr::memory_resource* pool)
      : Name(name), Properties(pool), ChildObjects(pool), ChildObject(pool), OwnerIndex(index) {}
  DMObject(const DMObject&) = delete;
  DMObject& operator=(const DMObject&) = delete;

  int64_t ID = 0;
  int64_t PID = 0;
  std::string_view Name;
  FlatMap<Value> Properties;
  FlatMap<ChildList> ChildObjects;
  FlatMap<DMObject*> ChildObject;
  DMIndex* OwnerIndex;

  void SetID(int64_t id) { ID = id; }
  void SetPID(int64_t pid) { PID = pid; }
  // The accessors taking a name find its word here, where a literal name's
  // word is worked out by the compiler, and look it up out of line.
  void SetProperty(PropertyKey key, Value value) {
    setProperty(key.name, key.word, std::move(value));
  }
  // A text property, copied into the index's text store.
  void SetText(std::string_view name, std::string_view text);
  // A list of integers, copied into the index's pool.
  void SetIntArray(PropertyKey key, std::span<const int64_t> items);
  // Appends to the named list, creating it when absent. A list holds one
  // kind only; mixing kinds is a programming error.
  void AddChildObject(std::string_view name, DMObject* child);
  void AddChildObject(std::string_view name, int64_t value);
  // Appends several at once, making room for them in one step.
  void AddChildObjects(std::string_view name, std::span<DMObject* const> children);
  void SetChildObject(PropertyKey key, DMObject* child) {
    setChildObject(key.name, key.word, child);
  }
  // Sets the named list to a copy of list.
  void SetChildList(std::string_view name, const std::vector<DMObject*>& list) {
    ChildObjects.set(name, ObjectList(list.begin(), list.end(), ChildObjects.pool()));
  }

  // Accessors: an absent value gives the documented empty result; a value
  // of another kind throws WrongKind.
  std::string_view RawProperty(PropertyKey key) const { return rawProperty(key.name, key.word); }
  int64_t IntProperty(PropertyKey key, int64_t def) const {
    return intProperty(key.name, key.word, def);
  }
  const std::vector<DMObject*>& ObjsProperty(std::string_view name) const;
  IntArray IntArrayProperty(std::string_view name) const;
  // Properties[name], else ChildObject[name] as an object value.
  bool PropertyOrLink(std::string_view name, Value& out) const;
  const Value* FindProperty(PropertyKey key) const { return findProperty(key.name, key.word); }
  bool HasProperty(PropertyKey key) const { return FindProperty(key) != nullptr; }

  // A fresh copy of the named list (empty when absent).
  std::vector<DMObject*> ChildListCopy(std::string_view name) const {
    const ObjectList& l = ChildNodes(name);
    return {l.begin(), l.end()};
  }
  std::vector<int64_t> IntChildNode(std::string_view name) const;
  // The named list without copying (a shared empty list when absent).
  const ObjectList& ChildNodes(PropertyKey key) const { return childNodes(key.name, key.word); }
  bool HasChildList(std::string_view name) const { return ChildObjects.contains(name); }
  DMObject* OneChildNode(PropertyKey key) const {
    DMObject* const* o = ChildObject.find(key.name, key.word);
    return o ? *o : nullptr;
  }

  // Writes the diagnostic dump through the index's line printer.
  void Print() const;

 private:
  // A list value holds memory outside the pool, which only the destructor
  // gives back: the index is told, so that it need not look at every
  // object when it goes.
  void KeepsMemory();

  void setProperty(std::string_view name, uint64_t word, Value&& value);
  void setChildObject(std::string_view name, uint64_t word, DMObject* child);
  std::string_view rawProperty(std::string_view name, uint64_t word) const;
  int64_t intProperty(std::string_view name, uint64_t word, int64_t def) const;
  const Value* findProperty(std::string_view name, uint64_t word) const;
  const ObjectList& childNodes(std::string_view name, uint64_t word) const;
};

// Asks for the memory at p ahead of its use. The compiler's own builtin
// counts as having no effect, so that a loop of them, or a function made
// only of them, is optimised away.
inline void Prefetch(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// Starts loading what a pass is about to read of the objects of a list. A
// pass over thousands of objects spends most of its time waiting on
// memory, since the objects were made long before and far apart. Asking
// for an object a few steps ahead lets the waits overlap: its header first,
// then (once that has arrived) its entries, then the bytes of its texts.
class ObjectPrefetch {
 public:
  static void Header(const DMObject* o) {
    Prefetch(o);
    Prefetch(reinterpret_cast<const char*>(o) + sizeof(DMObject) - 1);
  }
  static void Entries(const DMObject* o) {
    lines(o->Properties.begin(), o->Properties.end());
    lines(o->ChildObject.begin(), o->ChildObject.end());
  }
  static void Texts(const DMObject* o) {
    for (const auto& e : o->Properties)
      if (const Text* t = std::get_if<Text>(&e.value); t && !t->view.empty())
        Prefetch(t->view.data());
  }
  // The headers of the objects it links to, for a pass that reads them.
  static void Links(const DMObject* o) {
    for (const auto& e : o->ChildObject)
      if (e.value) Prefetch(e.value);
  }
  // The start of each of its lists, for a pass that walks its members.
  static void Lists(const DMObject* o) {
    for (const auto& e : o->ChildObjects)
      if (const auto* l = std::get_if<ObjectList>(&e.value); l && !l->empty()) Prefetch(l->data());
  }

 private:
  // The lines from begin up to end; an empty map may have no room at all.
  template <class Entry>
  static void lines(const Entry* begin, const Entry* end) {
    if (begin == end) return;
    const char* p = reinterpret_cast<const char*>(begin);
    const char* last = reinterpret_cast<const char*>(end) - 1;
    for (; p < last; p += 64) Prefetch(p);
    Prefetch(last);
  }
};

// Calls f(object) for each object of the list in order, loading the next
// ones ahead (see ObjectPrefetch). The list must not change while it is
// walked.
template <bool kLinks = false, bool kLists = false, class List, class F>
void ForEachPrefetching(const List& list, F&& f) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 3 < n && list[i + 3]) ObjectPrefetch::Header(list[i + 3]);
    if (i + 2 < n && list[i + 2]) ObjectPrefetch::Entries(list[i + 2]);
    if (i + 1 < n && list[i + 1]) {
      ObjectPrefetch::Texts(list[i + 1]);
      if constexpr (kLinks) ObjectPrefetch::Links(list[i + 1]);
      if constexpr (kLists) ObjectPrefetch::Lists(list[i + 1]);
    }
    f(list[i]);
  }
}

// The default printed form of a value, as the diagnostic dump shows it.
std::string FormatValue(const Value& v);
const char* KindName(const Value& v);

}  // namespace vantorel
