// Whole files through load, resolve and encode; every frame checked by the
// independent reader. Also the command-line converter.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "convert/model/dm_index.h"
#include "convert/encode/encode.h"
#include "convert/frame_reader.h"
#include "convert/pipeline.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(VANTOREL_FIXTURES_DIR) + "/encode/small.pdm";
const std::string kBroken = std::string(VANTOREL_FIXTURES_DIR) + "/encode/broken.pdm";

// Converts and checks every frame; returns the conversion's own error text.
std::string convertAndCheck(const std::string& path, FrameSummary& sum, ConvertOutput& out) {
  std::string err = ConvertModel(path, out, Log::Null());
  if (!err.empty()) return err;
  std::string fault = CheckModelFrames(out.paragraphs, &sum);
  EXPECT_EQ(fault, "") << path;
  EXPECT_EQ(sum.records[5], static_cast<int64_t>(out.index->AllPackages.size())) << path;
  EXPECT_EQ(sum.records[0], static_cast<int64_t>(out.index->AllDomains.size())) << path;
  EXPECT_EQ(sum.records[10], static_cast<int64_t>(out.index->AllUsers.size())) << path;
  return {};
}

TEST(EncodeCorpus, FixtureModel) {
  FrameSummary sum;
  ConvertOutput out;
  ASSERT_EQ(convertAndCheck(kFixture, sum, out), "");
  EXPECT_EQ(sum.records[12], 2);  // both tables; the dangling shortcut is left out
  EXPECT_EQ(sum.records[3], 1);   // but written among the shortcuts, target 0000
  EXPECT_EQ(sum.records[14], 1);
  EXPECT_EQ(sum.nestedRecords, 5);  // three columns, one key, one join
  const std::string& p0 = out.paragraphs[0];
  EXPECT_NE(p0.find("0003000000120Elsewhere"), std::string::npos);  // shortcut without target
  EXPECT_NE(p0.find("00143Who buys 🛒"), std::string::npos);      // 10 characters, not 13 bytes
  EXPECT_NE(p0.find("000C1CREDIT000301"), std::string::npos);       // the column's domain by id
}

TEST(EncodeCorpus, EveryCorpusFileHasSoundFrames) {
  if (!fs::is_directory(VANTOREL_CORPUS_DIR)) GTEST_SKIP() << "no corpus at " VANTOREL_CORPUS_DIR;
  int converted = 0;
  for (const auto& entry : fs::directory_iterator(VANTOREL_CORPUS_DIR)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".pdm" && ext != ".ldm" && ext != ".cdm") continue;
    SCOPED_TRACE(entry.path().filename().string());
    FrameSummary sum;
    ConvertOutput out;
    std::string err = convertAndCheck(entry.path().string(), sum, out);
    if (!err.empty()) {
      // A refusal by the reader or the resolution is a message for the user, not a frame.
      std::cout << entry.path().filename().string() << ": " << err << '\n';
      continue;
    }
    ++converted;
    // The same index encoded again gives the same paragraphs.
    EXPECT_EQ(out.index->Encode().convertToModelData(), out.paragraphs);
  }
  EXPECT_GT(converted, 0);
}

struct ConverterRun {
  int status = -1;
  std::string out, err;
};

ConverterRun runConverter(const std::string& args) {
  ConverterRun r;
  std::string errFile =
      (fs::temp_directory_path() / ("vantorel-convert-" + std::to_string(getpid()) + ".err"))
          .string();
  std::string cmd =
      std::string(VANTOREL_BINARY_DIR) + "/tools/vantorel-convert " + args + " 2>" + errFile;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream f(errFile);
  std::stringstream ss;
  ss << f.rdbuf();
  r.err = ss.str();
  fs::remove(errFile);
  return r;
}

TEST(ConvertTool, PrintsTheStoredTextsAsJson) {
  if (!fs::exists(std::string(VANTOREL_BINARY_DIR) + "/tools/vantorel-convert"))
    GTEST_SKIP() << "vantorel-convert is not built";
  ConvertOutput out;
  ASSERT_EQ(ConvertModel(kFixture, out, Log::Null()), "");

  ConverterRun ok = runConverter("'" + kFixture + "'");
  EXPECT_EQ(ok.status, 0) << ok.err;
  auto printed = nlohmann::json::parse(ok.out, nullptr, false);
  ASSERT_FALSE(printed.is_discarded()) << ok.out;
  EXPECT_EQ(printed.get<std::vector<std::string>>(), out.paragraphs);
  // Diagnostic lines stay off standard output.
  EXPECT_NE(ok.err.find("WARNING: shortcut's object not exist: o11"), std::string::npos);
  EXPECT_EQ(runConverter("--quiet '" + kFixture + "'").err, "");

  struct Case {
    std::string args;
    int status;
    std::string err;
  } failures[] = {
      {"'" + kBroken + "'", 1, "broken.pdm: "},
      {"/nonexistent/model.pdm", 1, "/nonexistent/model.pdm"},
      {"", 2, "usage: vantorel-convert"},
  };
  for (const auto& c : failures) {
    ConverterRun r = runConverter(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
}  // namespace vantorel
