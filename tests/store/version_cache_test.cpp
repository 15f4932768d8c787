// The cache of converted versions: its two bounds, the order in which it
// lets results go, failures and throws left out, and one conversion for
// many callers that ask for the same version at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "store/version_cache.h"

namespace vantorel {
namespace {

// A conversion that makes one paragraph of `bytes` bytes, or fails when
// `bytes` is negative; `runs` counts the calls.
VersionCache::Conversion making(int bytes, int& runs) {
  return [bytes, &runs] {
    ++runs;
    if (bytes < 0) return ConvertedVersion{nullptr, "failed"};
    return ConvertedVersion{std::make_shared<const std::vector<std::string>>(1, std::string(bytes, 'p')), {}};
  };
}

TEST(VersionCache, KeepsTheMostRecentWithinBothBounds) {
  struct Get {
    const char* key;
    int bytes;  // what its conversion makes; negative: it fails
  };
  struct Case {
    const char* what;
    size_t maxEntries, maxBytes;
    std::vector<Get> gets;
    std::vector<const char*> held;
    int runs;
  } cases[] = {
      {"the count bound lets the least recent go", 2, 100, {{"a", 1}, {"b", 1}, {"c", 1}}, {"b", "c"}, 3},
      {"a hit makes its entry the most recent", 2, 100, {{"a", 1}, {"b", 1}, {"a", 1}, {"c", 1}}, {"a", "c"}, 3},
      {"hits do not convert again", 4, 100, {{"a", 1}, {"a", 1}, {"b", 1}, {"a", 1}}, {"a", "b"}, 2},
      {"the byte bound lets the least recent go", 4, 10, {{"a", 4}, {"b", 4}, {"c", 4}}, {"b", "c"}, 3},
      {"as many go as the bytes need", 4, 10, {{"a", 3}, {"b", 3}, {"c", 3}, {"d", 9}}, {"d"}, 4},
      {"a result of exactly the bound is kept", 4, 10, {{"a", 10}}, {"a"}, 1},
      {"a result over the bound is served, not kept, and lets nothing go",
       4, 10, {{"a", 4}, {"big", 11}, {"big", 11}}, {"a"}, 3},
      {"a failure is not kept: the next request converts again", 4, 10, {{"bad", -1}, {"bad", -1}}, {}, 2},
      {"an empty result is kept", 4, 10, {{"a", 0}, {"a", 0}}, {"a"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VersionCache cache(c.maxEntries, c.maxBytes);
    int runs = 0;
    for (const auto& g : c.gets) {
      ConvertedVersion v = cache.Get(g.key, making(g.bytes, runs));
      if (g.bytes < 0) {
        EXPECT_EQ(v.paragraphs, nullptr);
        EXPECT_EQ(v.error, "failed");
      } else {
        ASSERT_NE(v.paragraphs, nullptr);
        EXPECT_EQ(ParagraphBytes(v), static_cast<size_t>(g.bytes)) << g.key;
      }
      EXPECT_LE(cache.Entries(), c.maxEntries);
      EXPECT_LE(cache.Bytes(), c.maxBytes);
    }
    EXPECT_EQ(runs, c.runs);
    // Each key converts to the same size every time it appears.
    size_t bytes = 0;
    for (const char* key : c.held) {
      EXPECT_TRUE(cache.Holds(key)) << key;
      auto g = std::find_if(c.gets.begin(), c.gets.end(), [&](const Get& g) { return std::string(g.key) == key; });
      bytes += static_cast<size_t>(g->bytes);
    }
    EXPECT_EQ(cache.Entries(), c.held.size());
    EXPECT_EQ(cache.Bytes(), bytes);
  }
}

TEST(VersionCache, CallersOfOneKeyAtOnceShareOneConversion) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "converting");
    VersionCache cache(4, 100);
    constexpr int kCallers = 8;
    std::atomic<int> runs{0}, asking{0};
    auto convert = [&] {
      ++runs;
      // Hold the conversion until every other caller has asked.
      while (asking < kCallers) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (fails) return ConvertedVersion{nullptr, "failed"};
      return ConvertedVersion{std::make_shared<const std::vector<std::string>>(3, "p"), {}};
    };
    std::vector<ConvertedVersion> results(kCallers);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
      callers.emplace_back([&, i] {
        ++asking;
        results[i] = cache.Get("k", convert);
      });
    for (auto& t : callers) t.join();
    EXPECT_EQ(runs, 1);
    for (const auto& r : results) {
      EXPECT_EQ(r.paragraphs, results[0].paragraphs) << "the same result, not a copy";
      EXPECT_EQ(r.error, fails ? "failed" : "");
    }
    EXPECT_EQ(cache.Holds("k"), !fails);
  }
}

TEST(VersionCache, AThrowReachesTheCallerAndIsNotKept) {
  VersionCache cache(4, 100);
  int runs = 0;
  EXPECT_THROW(cache.Get("k", [&]() -> ConvertedVersion { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_FALSE(cache.Holds("k"));
  EXPECT_NE(cache.Get("k", making(2, runs)).paragraphs, nullptr) << "the key is free again";
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace vantorel
