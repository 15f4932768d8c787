#include "convert/model/id_table.h"

#include <algorithm>
#include <cstring>

namespace vantorel {

namespace {
constexpr size_t kMinCapacity = 16;
}  // namespace

// Ids are short ("o123") or GUIDs: a multiply-mix over eight bytes at a
// time, inlined, is enough to spread them and far cheaper than a general
// byte hash.
uint64_t IdTable::hashOf(std::string_view id) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = id.size() * kMul;
  size_t i = 0;
  for (; i + 8 <= id.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, id.data() + i, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  if (i < id.size()) {
    uint64_t w = 0;
    std::memcpy(&w, id.data() + i, id.size() - i);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  h *= kMul;
  return h ^ (h >> 32);
}

int64_t IdTable::denseNumber(std::string_view id) const {
  if (id.size() < 2 || id.size() > 10 || id[0] != 'o') return -1;
  if (id[1] == '0' && id.size() > 2) return -1;  // "o01" is not "o1"
  int64_t n = 0;
  for (size_t i = 1; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return -1;
    n = n * 10 + (id[i] - '0');
  }
  return static_cast<size_t>(n) < denseLimit_ ? n : -1;
}

void IdTable::reserve(size_t n) {
  // Numbered ids run up to about the number of objects; room for a few
  // times that keeps a model's own numbering in the array.
  if (4 * n > denseLimit_) denseLimit_ = 4 * n;
  dense_.reserve(n + n / 2);
  denseIds_.reserve(n + n / 2);
  // At most half full: probes stay short. The slots are made when the
  // first id needs one: a model numbered throughout never does.
  size_t capacity = kMinCapacity;
  while (capacity < 2 * n) capacity *= 2;
  if (slots_.empty())
    slotsWanted_ = std::max(slotsWanted_, capacity);
  else if (capacity > slots_.size())
    grow(capacity);
}

size_t IdTable::slotOf(std::string_view id, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const auto check = static_cast<uint32_t>(hash >> 32);
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.object || (s.check == check && s.id == id)) return i;
  }
}

void IdTable::grow(size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  for (const Slot& s : old)
    if (s.object) slots_[slotOf(s.id, hashOf(s.id))] = s;
}

bool IdTable::emplace(std::string_view id, DMObject* o) {
  if (!o) return false;  // an empty entry is one without object
  if (int64_t n = denseNumber(id); n >= 0) {
    auto at = static_cast<size_t>(n);
    if (at >= dense_.size()) {
      dense_.resize(at + 1);
      denseIds_.resize(at + 1);
    }
    if (dense_[at]) return false;
    dense_[at] = o;
    denseIds_[at] = id;
    ++size_;
    return true;
  }
  if (slots_.empty())
    grow(slotsWanted_);
  else if (2 * (slotted_ + 1) > slots_.size())
    grow(2 * slots_.size());
  uint64_t h = hashOf(id);
  size_t i = slotOf(id, h);
  if (slots_[i].object) return false;
  slots_[i] = Slot{id, o, static_cast<uint32_t>(h >> 32)};
  ++slotted_;
  ++size_;
  return true;
}

DMObject* IdTable::find(std::string_view id) const {
  if (int64_t n = denseNumber(id); n >= 0)
    return static_cast<size_t>(n) < dense_.size() ? dense_[static_cast<size_t>(n)] : nullptr;
  if (slots_.empty()) return nullptr;
  return slots_[slotOf(id, hashOf(id))].object;
}

}  // namespace vantorel
