#include "id_table.h"

#include <cstring>
#include <functional>

namespace vantorel {

namespace {
constexpr size_t kMinCapacity = 16;
constexpr size_t kBlockSize = 64 * 1024;
}  // namespace

uint64_t IdTable::hashOf(std::string_view id) { return std::hash<std::string_view>{}(id); }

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

std::string_view IdTable::keep(std::string_view id) {
  if (id.size() > blockLeft_) {
    size_t n = id.size() > kBlockSize ? id.size() : kBlockSize;
    blocks_.push_back(std::make_unique<char[]>(n));
    blockNext_ = blocks_.back().get();
    blockLeft_ = n;
  }
  std::memcpy(blockNext_, id.data(), id.size());
  std::string_view kept(blockNext_, id.size());
  blockNext_ += id.size();
  blockLeft_ -= id.size();
  return kept;
}

bool IdTable::emplace(std::string_view id, DMObject* o) {
  if (!o) return false;  // an empty slot is one without object
  if (2 * (size_ + 1) > slots_.size()) grow(slots_.empty() ? kMinCapacity : 2 * slots_.size());
  uint64_t h = hashOf(id);
  size_t i = slotOf(id, h);
  if (slots_[i].entry.second) return false;
  slots_[i] = Slot{Entry{keep(id), o}, static_cast<uint32_t>(h >> 32)};
  ++size_;
  return true;
}

DMObject* IdTable::find(std::string_view id) const {
  if (slots_.empty()) return nullptr;
  return slots_[slotOf(id, hashOf(id))].entry.second;
}

}  // namespace vantorel
