// vantorel-dump on a fixture: the summary a user reads to see why a model
// looks odd.
#include <gtest/gtest.h>

#include <string>

#include "convert/load_helpers.h"
#include "convert/tool_run.h"

namespace vantorel {
namespace {

// Runs vantorel-dump on fixture files and checks its exit status and printed text. runDump joins
// stderr to stdout, so warnings and failure reasons can be looked up in the same string as the
// summary. hasLine then compares whole lines regardless of column padding, while the failure cases
// search for a piece of the message.
test::ToolRun runDump(const std::string& args) {
  return test::RunTool("vantorel-dump", args + " 2>&1");
}

bool hasLine(const std::string& out, const std::string& words) {
  // Columns are padded with blanks; compare with runs of blanks squeezed.
  std::string squeezed;
  for (char c : out)
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  // The newline put in front lets the first line match like the others. Matching up to the next
  // newline keeps "table 2" from being found in "table 20". The second search accepts the single
  // blank that squeezing leaves of an indentation.
  return ("\n" + squeezed).find("\n" + words + "\n") != std::string::npos ||
         ("\n" + squeezed).find("\n " + words + "\n") != std::string::npos;
}

class DumpTool : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so a build without the tool reports
  // skipped tests and not failures.
  void SetUp() override {
    if (!test::ToolBuilt("vantorel-dump")) GTEST_SKIP() << "vantorel-dump is not built";
  }
};

TEST_F(DumpTool, SummarisesObjectsPackagesAndDiagnostics) {
  test::ToolRun r = runDump(test::FixturePath("load/package_rules.xml"));
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* line : {
           "table 2", "entity 2", "shortcut 2", "packages: 2",
           "package ID 11 code \"SALES\" name \"Sales\"",  // the root completes last
           "tableCount 2", "entityCount 2", "domains: 3 users: 2 displayName: 1",
           "WARNING, traceLink cant found entity1 1", "WARNING: shortcut has no object, cid is: 1",
           "ERROR: doAfterLoaded func not found: 1",
       })
    EXPECT_TRUE(hasLine(r.out, line)) << line << "\n" << r.out;
}

TEST_F(DumpTool, PrintsTheLinesThemselvesOnRequest) {
  test::ToolRun r = runDump("--lines " + test::FixturePath("load/ldm_rules.xml"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(hasLine(r.out, "WARNING, no _object1 r2")) << r.out;
  EXPECT_TRUE(hasLine(r.out, "WARNING, no _object1 2")) << r.out;  // the kind and its count
}

TEST_F(DumpTool, FailsWithTheReasonForFilesItCannotUse) {
  struct Case {
    std::string args, says;
  } cases[] = {
      {test::FixturePath("load/no-such-file.xml"), "load failed: open "},
      {test::FixturePath("load/encoding_unknown.xml"), "load failed: 不支持的文件编码: X-KLINGON"},
      {"", "usage: vantorel-dump"},
  };
  for (const auto& c : cases) {
    test::ToolRun r = runDump(c.args);
    // Both checks matter: a script sees the status, a person the reason. The empty argument string
    // covers a call without a file.
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

}  // namespace
}  // namespace vantorel
