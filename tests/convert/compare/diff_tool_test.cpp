// vantorel-diff as a team runs it on a model file changed in version
// control: its exit status says same, different or trouble, and --json
// prints one document in the shape the server serves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "convert/load_helpers.h"
#include "convert/tool_run.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// Runs the built program in a scratch directory of its own, which holds the edited models and the
// captured standard error.
class DiffTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, with dir_ empty.
    if (!test::ToolBuilt("vantorel-diff")) GTEST_SKIP() << "vantorel-diff is not built";
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("vantorel-diff-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // dir_ is empty when SetUp skipped, and then there is nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The exit status and standard output, and standard error apart.
  struct Run : test::ToolRun {
    std::string err;
  };
  Run run(const std::string& args) {
    // The redirection is part of the argument string, so it relies on a shell to run the command.
    // Each run truncates the file, so `err` holds the output of that run alone.
    const std::string errFile = (dir_ / "stderr").string();
    Run r{test::RunTool("vantorel-diff", args + " 2>" + errFile), {}};
    r.err = test::FileBytes(errFile);
    return r;
  }

  // A copy of the physical fixture with one replacement made.
  std::string editedCopy(const std::string& from, const std::string& to) {
    std::string text = test::FileBytes(base());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    const std::string path = (dir_ / "new.xml").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it. Binary mode writes the text unchanged.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::string base() { return test::FixturePath("compare/pdm_base.xml"); }

  fs::path dir_;
};

TEST_F(DiffTool, ExitsWithZeroForTheSameModel) {
  // The option carries its own trailing space, so the empty one leaves no gap before the first
  // path.
  for (const char* option : {"", "--json "}) {
    Run r = run(option + base() + " " + base());
    EXPECT_EQ(r.status, 0) << option << r.out << r.err;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(run(base() + " " + base()).out, "no changes\n");
  EXPECT_EQ(nlohmann::json::parse(run("--json " + base() + " " + base()).out),
            nlohmann::json::parse(R"({"summary": {}, "changes": []})"));
}

TEST_F(DiffTool, ExitsWithOneAndReportsTheChanges) {
  // Only the data type is edited and the separate length stays 20, so exactly one property may be
  // reported.
  const std::string changed =
      editedCopy("<a:DataType>varchar(20)</a:DataType>", "<a:DataType>varchar(40)</a:DataType>");
  Run text = run(base() + " " + changed);
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_EQ(text.out,
            "changed column SALES/CUSTOMER/REGION\n"
            "    dataType: \"varchar(20)\" -> \"varchar(40)\"\n"
            "1 change: 0 added, 0 removed, 1 changed\n");

  Run json = run("--json " + base() + " " + changed);
  EXPECT_EQ(json.status, 1) << json.err;
  // parse would throw on malformed output; this check fails with the output shown instead.
  ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
  // Each property maps to a pair of the old and the new value, in that order.
  const auto expected = nlohmann::json::parse(R"json({
    "summary": {"column": {"added": 0, "removed": 0, "changed": 1}},
    "changes": [{"change": "changed", "kind": "column",
                 "path": ["SALES", "CUSTOMER", "REGION"],
                 "objectId": "5D1C0000-0000-4000-8000-000000000102",
                 "properties": {"dataType": ["varchar(20)", "varchar(40)"]}}]})json");
  EXPECT_EQ(nlohmann::json::parse(json.out), expected);
}

TEST_F(DiffTool, CountsEachKindAndChangeInTheSummary) {
  // The history table removed, a table without ObjectID (nor an id in the
  // JSON) added in its place.
  const std::string changed = editedCopy(
      "<o:Table Id=\"t3\"><a:ObjectID>5D1C0000-0000-4000-8000-000000000500</a:ObjectID>"
      "<a:Name>History</a:Name><a:Code>HISTORY</a:Code></o:Table>",
      "<o:Table Id=\"t3\"><a:Name>Log</a:Name><a:Code>LOG</a:Code></o:Table>");
  // The new table reuses the Id t3, but that does not pair it with the old one: the result is a
  // removal and an addition.
  Run r = run("--json " + base() + " " + changed);
  EXPECT_EQ(r.status, 1) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  // Only kinds with changes appear in the summary, and zero counts are written out.
  EXPECT_EQ(doc["summary"],
            nlohmann::json::parse(R"({"table": {"added": 1, "removed": 1, "changed": 0}})"));
  // Has to stop the test on a wrong size, since indexing a const array past its end is undefined.
  ASSERT_EQ(doc["changes"].size(), 2u);
  EXPECT_EQ(doc["changes"][0]["change"], "removed");
  EXPECT_EQ(doc["changes"][0]["path"], nlohmann::json::parse(R"(["ARCHIVE", "HISTORY"])"));
  EXPECT_EQ(doc["changes"][1]["change"], "added");
  EXPECT_EQ(doc["changes"][1]["objectId"], "");
  EXPECT_EQ(doc["changes"][1]["properties"], nlohmann::json::object());
}

// Covers files that are missing, unparsable or refused, then wrong arguments: too few, an unknown
// option, too many. Each must exit with 2, print nothing to standard output, so that a reader of
// --json gets no half document, and explain itself on standard error.
TEST_F(DiffTool, ExitsWithTwoOnAnError) {
  // This file is never created.
  const std::string missing = (dir_ / "missing.pdm").string();
  const std::string notModel = (dir_ / "not-a-model.pdm").string();
  std::ofstream(notModel) << "hello";
  // A model whose notation the converter refuses: the message does not
  // name the file, the tool does.
  const std::string refused = (dir_ / "refused.pdm").string();
  std::ofstream(refused) << test::ModelXml(
      "<a:ModelOptionsText>[ModelOptions]\nNotation=3\n</a:ModelOptionsText>");
  struct Case {
    std::string args, says;
  } cases[] = {
      {base() + " " + missing, "missing.pdm"},
      {notModel + " " + base(), "not-a-model.pdm"},
      {base() + " " + refused, "refused.pdm: 请使用powerdesinger修改文件设置"},
      {base(), "usage: vantorel-diff"},
      {"--color " + base() + " " + base(), "usage: vantorel-diff"},
      {base() + " " + base() + " " + base(), "usage: vantorel-diff"},
  };
  for (const auto& c : cases) {
    Run r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
  }
}

}  // namespace
}  // namespace vantorel
