#include "convert/text_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantorel {
namespace {

// Kept texts must stay intact while later ones fill blocks, spill into new
// ones or get blocks of their own.
TEST(TextStore, KeptTextsStayIntactAcrossBlocks) {
  TextStore store;
  std::vector<std::string> originals;
  std::vector<std::string_view> kept;
  const size_t sizes[] = {1, 15, 16, 100, 4000, 16383, 16384, 16385, 70000, 3, 65535, 65536};
  for (int round = 0; round < 40; ++round)
    for (size_t n : sizes) {
      std::string s(n, static_cast<char>('a' + (round + n) % 26));
      s.front() = '<';
      s.back() = '>';
      originals.push_back(s);
      kept.push_back(store.Keep(s));
    }
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i], originals[i]) << i;
    EXPECT_EQ(kept[i].data()[kept[i].size()], '\0') << i;
  }
  EXPECT_TRUE(store.Keep("").empty());
}

}  // namespace
}  // namespace vantorel
