// The converter's one entry: what it hands back for a good file, the
// message for each way a file is refused, and the progress points.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/load_helpers.h"
#include "convert/pipeline.h"

namespace vantorel {
namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, which
// then shows up as a failed conversion.
std::string fixtureBytes(const char* relative) {
  std::ifstream in(test::FixturePath(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Converts one model twice, from memory with the lines collected and from disk with a sink, and
// expects equal results.
TEST(Convert, AFixtureGivesItsParagraphsSearchRecordsAndLines) {
  ConvertOptions options;
  options.fileName = "search.ldm";
  std::vector<int> progress;
  options.onProgress = [&](int p) { progress.push_back(p); };
  ConvertResult r = Convert(fixtureBytes("server/search.ldm"), options);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.error, "");
  // Checked before the second conversion, which uses the same options and would append its own
  // points to this vector.
  EXPECT_EQ(progress, (std::vector<int>{30, 60}));

  // The same paragraphs as the stages run one by one.
  ConvertOutput staged;
  ASSERT_EQ(ConvertModel(test::FixturePath("server/search.ldm"), staged, Log::Null()), "");
  EXPECT_EQ(r.paragraphs, staged.paragraphs);

  // Names and codes are joined by commas in separate fields, "ID,FULL NAME" beside "ID,FULL_NAME".
  // An entity without attributes, such as INVOICE, keeps its record with both fields empty.
  EXPECT_EQ(r.searchRecords, (std::vector<EntityData>{
                                 {1, 1, "CUSTOMER", "CUST", "ID,FULL NAME", "ID,FULL_NAME"},
                                 {2, 1, "ORDER", "ORD", "NOTE", "NOTE"},
                                 {4, 1, "INVOICE", "INV", "", ""},
                             }));
  // Collected, since no sink was given.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"unknown cardinality :  ", "unknown cardinality :  "}));

  // With a sink, the lines go there as they come and none is kept.
  std::vector<std::string> seen;
  options.onLine = [&](std::string_view line) { seen.emplace_back(line); };
  ConvertResult sunk = ConvertFile(test::FixturePath("server/search.ldm"), options);
  ASSERT_TRUE(sunk.ok()) << sunk.error;
  EXPECT_EQ(seen, r.lines);
  EXPECT_TRUE(sunk.lines.empty());
  EXPECT_EQ(sunk.paragraphs, r.paragraphs);
  EXPECT_EQ(sunk.searchRecords, r.searchRecords);
}

// The progress list shows how far each file got: a refusal by the reader reports no point, while
// the refused notation is found after the file was read and so leaves 30 behind.
TEST(Convert, EachRefusalHasItsMessageAndStopsTheProgress) {
  const std::string notation = test::ModelXml(
      "<a:ModelOptionsText>Notation=3\n</a:ModelOptionsText>"
      "<c:Entities><o:Entity Id='e1'><a:Name>E</a:Name></o:Entity></c:Entities>");
  const std::string refusal =
      "请使用powerdesinger修改文件设置:Tools->Model Option->Model Settings->Notation "
      "Entity/Relationship or Relational";
  struct Case {
    const char* what;
    std::string bytes;
    ConvertFailure failure;
    std::string error;  // the whole message, or its beginning when `prefixOnly`
    bool prefixOnly;
    std::vector<int> progress;
  } cases[] = {
      {"malformed XML", fixtureBytes("store/malformed.pdm"), ConvertFailure::Read,
       "读取bad.pdm到XML解析器失败:Start-end tags mismatch (line 2, column 30)", false, {}},
      {"no model element", fixtureBytes("hostile/no_model.pdm"), ConvertFailure::Read,
       "读取bad.pdm到XML解析器失败:", true, {}},
      {"unknown encoding", fixtureBytes("load/encoding_unknown.xml"), ConvertFailure::Read,
       "读取bad.pdm到XML解析器失败:", true, {}},
      {"notation refused", notation, ConvertFailure::Resolve, refusal, false, {30}},
  };
  for (const auto& c : cases) {
    ConvertOptions options;
    // The bytes carry no path, so the reader's message takes its file name from here.
    options.fileName = "bad.pdm";
    std::vector<int> progress;
    options.onProgress = [&](int p) { progress.push_back(p); };
    ConvertResult r = Convert(c.bytes, options);
    EXPECT_EQ(r.failure, c.failure) << c.what;
    // For these files the parser's own wording is left open. rfind from position 0 matches only at
    // the start, and the message must be longer than the prefix, so some detail has to follow.
    if (c.prefixOnly) {
      EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.what << ": " << r.error;
      EXPECT_GT(r.error.size(), c.error.size()) << c.what;
    } else {
      EXPECT_EQ(r.error, c.error) << c.what;
    }
    EXPECT_NE(r.reason, "") << c.what;
    // `reason` must be part of the full message, so the two cannot disagree.
    EXPECT_NE(r.error.find(r.reason), std::string::npos) << c.what;
    EXPECT_TRUE(r.paragraphs.empty()) << c.what;
    EXPECT_TRUE(r.searchRecords.empty()) << c.what;
    EXPECT_EQ(progress, c.progress) << c.what;
  }
}

// The message has to name the file as given in the options, gone.pdm, and not the path that was
// opened.
TEST(Convert, AFileThatCannotBeReadIsARefusalOfTheReader) {
  ConvertOptions options;
  options.fileName = "gone.pdm";
  ConvertResult r = ConvertFile(test::FixturePath("store/no_such_file.pdm"), options);
  EXPECT_EQ(r.failure, ConvertFailure::Read);
  EXPECT_EQ(r.error.rfind("读取gone.pdm到XML解析器失败:", 0), 0u) << r.error;
}

}  // namespace
}  // namespace vantorel
