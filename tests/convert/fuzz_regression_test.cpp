// Inputs that once broke the conversion, the stored-file loaders or the
// framing reader, kept under fixtures/fuzz/<kind>/: each must now be handled
// soundly, with a result or a clean error, by the very checks the fuzz
// targets make.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz_checks.h"

namespace vantorel {
namespace {

TEST(FuzzRegression, EveryRecordedInputIsHandled) {
  const struct {
    const char* kind;
    std::string (*check)(std::string_view);
  } kinds[] = {{"convert", fuzz::CheckConversion}, {"store", fuzz::CheckStoredFile}, {"frames", fuzz::CheckFrames}};
  int inputs = 0;
  for (const auto& k : kinds) {
    std::filesystem::path dir = std::filesystem::path(VANTOREL_FIXTURES_DIR) / "fuzz" / k.kind;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      EXPECT_EQ(k.check(bytes.str()), "") << entry.path();
      ++inputs;
    }
  }
  if (inputs == 0) GTEST_SKIP() << "no recorded inputs";
}

}  // namespace
}  // namespace vantorel
