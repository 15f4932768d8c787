/*
 * Serves a value from the kept results, from a conversion already running for the same key, or
 * from a new one, in that order. One mutex guards the list, both maps and the byte count; it is
 * released while converting, and while waiting, since the converting thread needs it to finish.
 * The index holds list iterators, which stay valid when a hit is spliced to the front.
 */
#include "version_cache.h"

#include <exception>

namespace vantorel {

size_t ParagraphBytes(const ConvertedVersion& v) {
  size_t n = 0;
  if (v.paragraphs)
    for (const auto& p : *v.paragraphs) n += p.size();
  return n;
}

VersionCache::VersionCache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

ConvertedVersion VersionCache::Get(const std::string& key, const Conversion& convert) {
  std::promise<ConvertedVersion> promise;
  {
    std::unique_lock<std::mutex> g(m_);
    if (auto it = index_.find(key); it != index_.end()) {
      recent_.splice(recent_.begin(), recent_, it->second);
      return it->second->value;
    }
    if (auto it = running_.find(key); it != running_.end()) {
      std::shared_future<ConvertedVersion> result = it->second;
      g.unlock();
      return result.get();
    }
    running_.emplace(key, promise.get_future().share());
  }
  ConvertedVersion result;
  try {
    result = convert();
  } catch (...) {
    std::lock_guard<std::mutex> g(m_);
    running_.erase(key);
    promise.set_exception(std::current_exception());
    throw;
  }
  // Leaving running_ and entering the cache under one lock means no caller finds a kept result in
  // neither place and converts it again.
  std::lock_guard<std::mutex> g(m_);
  running_.erase(key);
  if (result.paragraphs) keepLocked(key, result);
  promise.set_value(result);
  return result;
}

void VersionCache::keepLocked(const std::string& key, const ConvertedVersion& value) {
  const size_t bytes = ParagraphBytes(value);
  if (bytes > maxBytes_ || maxEntries_ == 0) return;
  recent_.push_front(Entry{key, value, bytes});
  index_[key] = recent_.begin();
  bytes_ += bytes;
  // With a bound of 100, 70 held and 50 new make 120, so entries go from the back; the new one
  // fits alone and stays.
  while (recent_.size() > maxEntries_ || bytes_ > maxBytes_) {
    bytes_ -= recent_.back().bytes;
    index_.erase(recent_.back().key);
    recent_.pop_back();
  }
}

size_t VersionCache::Entries() const {
  std::lock_guard<std::mutex> g(m_);
  return recent_.size();
}

size_t VersionCache::Bytes() const {
  std::lock_guard<std::mutex> g(m_);
  return bytes_;
}

bool VersionCache::Holds(const std::string& key) const {
  std::lock_guard<std::mutex> g(m_);
  return index_.count(key) != 0;
}

}  // namespace vantorel
