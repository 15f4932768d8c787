#include "id_table.h"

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

void IdTable::reserve(size_t n) {
  // At most half full: probes stay short.
  size_t capacity = kMinCapacity;
  while (capacity < 2 * n) capacity *= 2;
  if (capacity > slots_.size()) grow(capacity);
}

size_t IdTable::slotOf(std::string_view id, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const auto check = static_cast<uint32_t>(hash >> 32);
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.entry.second || (s.check == check && s.entry.first == id)) return i;
  }
}

void IdTable::grow(size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  for (const Slot& s : old)
    if (s.entry.second) slots_[slotOf(s.entry.first, hashOf(s.entry.first))] = s;
}

bool IdTable::emplace(std::string_view id, DMObject* o) {
  if (!o) return false;  // an empty slot is one without object
  if (2 * (size_ + 1) > slots_.size()) grow(slots_.empty() ? kMinCapacity : 2 * slots_.size());
  uint64_t h = hashOf(id);
  size_t i = slotOf(id, h);
  if (slots_[i].entry.second) return false;
  slots_[i] = Slot{Entry{id, o}, static_cast<uint32_t>(h >> 32)};
  ++size_;
  return true;
}

DMObject* IdTable::find(std::string_view id) const {
  if (slots_.empty()) return nullptr;
  return slots_[slotOf(id, hashOf(id))].entry.second;
}

}  // namespace vantorel
