#include "convert/model/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {
namespace {

// Kept texts must stay intact while later ones fill blocks, spill into new
// ones or get blocks of their own.
TEST(BlockPool, KeptTextsStayIntactAcrossBlocks) {
  BlockPool pool;
  std::vector<std::string> originals;
  std::vector<std::string_view> kept;
  const size_t sizes[] = {1, 15, 16, 100, 4000, 16383, 16384, 16385, 70000, 3, 65535, 65536};
  for (int round = 0; round < 40; ++round)
    for (size_t n : sizes) {
      std::string s(n, static_cast<char>('a' + (round + n) % 26));
      s.front() = '<';
      s.back() = '>';
      originals.push_back(s);
      kept.push_back(pool.Keep(s));
    }
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i], originals[i]) << i;
    EXPECT_EQ(kept[i].data()[kept[i].size()], '\0') << i;
  }
  EXPECT_TRUE(pool.Keep("").empty());
}

// Texts and containers share the blocks: every allocation must be aligned
// as asked and must not overlap another, whatever came before it.
TEST(BlockPool, AllocationsAreAlignedAndDisjoint) {
  BlockPool pool;
  struct Piece {
    char* at;
    size_t size;
    char mark;
  };
  std::vector<Piece> pieces;
  const size_t sizes[] = {1, 3, 8, 24, 40, 1000, 16383, 16400, 100000};
  const size_t aligns[] = {1, 2, 8, 16, 64};
  char mark = 0;
  for (int round = 0; round < 30; ++round)
    for (size_t n : sizes)
      for (size_t a : aligns) {
        if (pool.Keep("x").empty()) FAIL();  // odd sizes between the pieces
        auto* p = static_cast<char*>(pool.allocate(n, a));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % a, 0u) << n << " " << a;
        std::fill(p, p + n, ++mark);
        pieces.push_back({p, n, mark});
      }
  for (const Piece& p : pieces)
    for (size_t i = 0; i < p.size; ++i) ASSERT_EQ(p.at[i], p.mark);
}

// A vector growing in the pool keeps its contents through every move.
TEST(BlockPool, GrowingVectorsKeepTheirContents) {
  BlockPool pool;
  std::pmr::vector<int64_t> a(&pool), b(&pool);
  for (int64_t i = 0; i < 50000; ++i) {
    a.push_back(i);
    if (i % 3 == 0) b.push_back(-i);
  }
  for (int64_t i = 0; i < 50000; ++i) ASSERT_EQ(a[static_cast<size_t>(i)], i);
  for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b[i], -3 * static_cast<int64_t>(i));
}

}  // namespace
}  // namespace vantorel
