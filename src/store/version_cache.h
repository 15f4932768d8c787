// The converted paragraphs of a few model versions, kept for readers of an
// older version: each is converted on demand, once however many requests
// ask for it at the same moment, and the most recently used results stay
// within a count and a total size of paragraph text.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantorel {

// One conversion's outcome: the paragraphs, or the message for the user.
struct ConvertedVersion {
  std::shared_ptr<const std::vector<std::string>> paragraphs;  // null when it failed
  std::string error;
};

// The bytes of paragraph text `v` holds, what the cache counts.
size_t ParagraphBytes(const ConvertedVersion& v);

class VersionCache {
 public:
  using Conversion = std::function<ConvertedVersion()>;

  VersionCache(size_t maxEntries, size_t maxBytes);
  VersionCache(const VersionCache&) = delete;
  VersionCache& operator=(const VersionCache&) = delete;

  // The result kept under `key`; otherwise `convert` runs on the calling
  // thread, outside the cache's lock, and callers that ask for the same key
  // meanwhile wait for its result instead of converting again. A success is
  // kept unless it alone is larger than the byte bound; a failure never is,
  // so a later request tries again. What `convert` throws reaches every
  // waiter.
  ConvertedVersion Get(const std::string& key, const Conversion& convert);

  size_t Entries() const;
  size_t Bytes() const;
  bool Holds(const std::string& key) const;

 private:
  struct Entry {
    std::string key;
    ConvertedVersion value;
    size_t bytes = 0;
  };
  void keepLocked(const std::string& key, const ConvertedVersion& value);

  const size_t maxEntries_;
  const size_t maxBytes_;
  mutable std::mutex m_;
  std::list<Entry> recent_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::unordered_map<std::string, std::shared_future<ConvertedVersion>> running_;
  size_t bytes_ = 0;
};

}  // namespace vantorel
