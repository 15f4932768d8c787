// The stored-file form: zlib streams, the ".temp" companion and its read
// fallback, directory creation, and replacement that never loses the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "store/stored_file.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// Checks compression, whole-file replacement, reading with its fallback and directory creation
// against a real directory made afresh for each test. Tests plant bytes with put and look at them
// with raw, which go round the functions under test, so what lies on disk can be compared with
// what ReadFromFile reports. TearDown opens up the permissions again and removes the directory
// even when a test stopped early.
class StoredFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantorel-stored-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern, so dir_ may only be taken from it
    // afterwards. A failure here skips the test body, yet TearDown still runs, with dir_ empty.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Entries cannot be removed from a directory its owner may not write to, so a test that left
    // it read-only would otherwise leave it behind.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  static std::string raw(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(StoredFile, CompressionRoundTrips) {
  std::string binary;
  // 7919 is odd, so all 256 byte values occur: i = 1 gives 239, i = 2 gives 222. The index is
  // unsigned because the product passes the largest 32-bit signed value.
  for (unsigned i = 0; i < 300000; ++i) binary += static_cast<char>((i * 7919u) % 256);
  for (const std::string& s : {std::string(), std::string("{}"), std::string(R"([{"userid":1,"user":"a+b"}])"),
                               std::string("\0\x01\xFF", 3), binary}) {
    std::string packed = compressData(s);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78) << "a zlib stream";
    EXPECT_EQ(unCompressData(packed), s);
  }
}

TEST_F(StoredFile, UncompressedContentIsTakenAsItIs) {
  // The last sample begins with 0x78 like a real stream, but 0x7800 is 30720, which 31 does not
  // divide, so it fails the zlib header check and must come back unchanged.
  for (const std::string& s : {std::string(), std::string("x"), std::string(R"({"passwd":"abc"})"),
                               std::string("[]"), std::string("\x78\x00 not zlib", 11)})
    EXPECT_EQ(unCompressData(s), s);
}

TEST_F(StoredFile, DamagedStreamsGiveWhatInflatedBeforeTheDamage) {
  std::string text(100000, 'a');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  std::string packed = compressData(text);
  // Cutting the stream in half drops its end and its checksum. How much inflates depends on the
  // compressor, so the checks ask only for a shorter, exact prefix of the text.
  std::string cut = unCompressData(packed.substr(0, packed.size() / 2));
  EXPECT_LT(cut.size(), text.size());
  EXPECT_EQ(cut, text.substr(0, cut.size()));
}

TEST_F(StoredFile, FlushThenReadRoundTrips) {
  // The empty string goes second, over the first file, so replacement is covered too. It is still
  // stored as a non-empty zlib stream, which is how it differs from the zero-byte file that
  // ReadFromFile refuses.
  for (const std::string& content : {std::string(R"([{"id":1}])"), std::string()}) {
    std::string f = path("user.file");
    FlushToFile(f, content);
    std::string back;
    EXPECT_EQ(ReadFromFile(f, back), "");
    EXPECT_EQ(back, content);
    EXPECT_EQ(unCompressData(raw(f)), content);
    EXPECT_NE(raw(f), content) << "stored compressed";
    EXPECT_FALSE(fs::exists(f + ".temp"));
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST_F(StoredFile, ReadingFallsBackToTheCompanion) {
  std::string f = path("0.model"), back;
  // Neither: no content, no error.
  EXPECT_EQ(ReadFromFile(f, back), "");
  EXPECT_EQ(back, "");
  // Only the companion, as an interrupted replacement leaves it.
  put(f + ".temp", compressData("[1,2]"));
  EXPECT_EQ(ReadFromFile(f, back), "");
  EXPECT_EQ(back, "[1,2]");
  // The file itself wins over its companion; plain text is read as it is.
  put(f, "[3]");
  EXPECT_EQ(ReadFromFile(f, back), "");
  EXPECT_EQ(back, "[3]");
}

TEST_F(StoredFile, AnEmptyFileIsAnError) {
  std::string f = path("1.hist"), back = "stale";
  put(f, "");
  EXPECT_NE(ReadFromFile(f, back), "");
  EXPECT_EQ(back, "");
}

TEST_F(StoredFile, AnUnreadableFileIsAnError) {
  std::string f = path("dir.data"), back;
  fs::create_directory(f);  // opens, but cannot be read
  EXPECT_NE(ReadFromFile(f, back), "");
}

TEST_F(StoredFile, AFailedWriteIsPrintedAndChangesNothing) {
  std::string f = path("gone/user.file");  // its directory does not exist
  ::testing::internal::CaptureStdout();
  FlushToFile(f, "[]");
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out.starts_with("ERROR: flush to file failed ")) << out;
  EXPECT_TRUE(out.ends_with(" " + f + "\n")) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(path("gone")));
}

TEST_F(StoredFile, AnUnwritableDirectoryKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  std::string f = path("system.file");
  FlushToFile(f, "old");
  // Without write permission no entry can be created or renamed here, while the existing file can
  // still be read.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ::testing::internal::CaptureStdout();
  FlushToFile(f, "new");
  std::string out = ::testing::internal::GetCapturedStdout();
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_TRUE(out.starts_with("ERROR: flush to file failed ")) << out;
  std::string back;
  EXPECT_EQ(ReadFromFile(f, back), "");
  EXPECT_EQ(back, "old");
  EXPECT_FALSE(fs::exists(f + ".temp"));
}

TEST_F(StoredFile, ReplacingNeverLeavesTheFileMissingOrEmpty) {
  // A reader watching while the file is replaced again and again must always
  // find a whole version: replacement is one atomic rename, never a removal
  // followed by a rename.
  std::string f = path("0.model");
  FlushToFile(f, "version 0");
  std::atomic<bool> done{false};
  std::atomic<int> missing{0}, partial{0}, reads{0};
  std::thread reader([&] {
    while (!done) {
      std::ifstream in(f, std::ios::binary);
      if (!in) {
        ++missing;
        continue;
      }
      std::ostringstream s;
      // A rename after the open does not disturb this read: the open stream keeps the old file,
      // which is a whole version as well.
      s << in.rdbuf();
      if (!unCompressData(s.str()).starts_with("version ")) ++partial;
      ++reads;
    }
  });
  for (int i = 1; i <= 300; ++i) FlushToFile(f, "version " + std::to_string(i) + std::string(4096, 'x'));
  done = true;
  // Nothing between the thread's start and this join may return early, as a failed ASSERT would:
  // destroying a joinable std::thread ends the program.
  reader.join();
  // Without at least one completed read the two zero counts would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(missing.load(), 0);
  EXPECT_EQ(partial.load(), 0);
  std::string back;
  EXPECT_EQ(ReadFromFile(f, back), "");
  EXPECT_TRUE(back.starts_with("version 300"));
}

TEST_F(StoredFile, MakingDirectories) {
  std::string d = path("data");
  EXPECT_EQ(CheckAndMakeDir(d), "");
  struct stat st {};
  ASSERT_EQ(::stat(d.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u);
  // An existing directory stays as it is, contents included.
  put(d + "/keep", "x");
  EXPECT_EQ(CheckAndMakeDir(d), "");
  EXPECT_TRUE(fs::exists(d + "/keep"));
  // A file in its place is the error.
  std::string f = path("conf");
  put(f, "");
  EXPECT_EQ(CheckAndMakeDir(f), f + "是文件不是目录");
  // A directory that cannot be made is not reported here.
  EXPECT_EQ(CheckAndMakeDir(path("a/b/c")), "");
  EXPECT_FALSE(fs::exists(path("a")));
}

}  // namespace
}  // namespace vantorel
