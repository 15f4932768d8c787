// Older versions of a model on the real server, read by `hist` and
// compared by `cmp`: each upload's paragraphs as its file converts, the
// comparison as the library makes it, the newest version's requests
// untouched by them, and the requests that cannot be answered answered
// with a status and a message.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/compare/compare.h"
#include "convert/compare/compare_json.h"
#include "convert/convert.h"
#include "server/session.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Fixture;
using testing::FixturePath;
using testing::ServerProcess;
using testing::Session;

// kFirst and kSecond have to convert to different paragraphs, because the tests tell versions
// apart by content alone. kMalformed has to fail in the XML parser, since the expected messages
// begin with that failure.
const std::string kFirst = "store/two_tables.pdm";
const std::string kSecond = "server/search.pdm";
const std::string kMalformed = "store/malformed.pdm";

std::string id(int64_t n) { return std::to_string(n); }

// What the converter library makes of a fixture.
std::vector<std::string> converted(const std::string& fixture) {
  ConvertOptions options;
  // The callback drops every line it is handed; only the returned paragraphs matter here.
  options.onLine = [](std::string_view) {};
  return ConvertFile(FixturePath(fixture), options).paragraphs;
}

// GoogleTest builds a new fixture object for each test, so each test starts its own server and one
// test's uploads don't shift another's record numbers.
class OldVersionHttp : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no request goes to a server that
  // didn't start.
  void SetUp() override { ASSERT_TRUE(srv.Start()) << srv.Stdout() << srv.Stderr(); }

  // The stored file of the model's upload record `seq`, under the root.
  std::string storedFile(const Session& s, int64_t model, int seq) {
    // Records count from 1 and the JSON array from 0, so record 1 is element 0. `seq` must
    // therefore be at least 1, and the upload must already be listed.
    return "upload/" + std::string(s.Json("/g?dealseq=-1&fileid=" + id(model))[seq - 1]["lfilename"]);
  }

  ServerProcess srv;
};

TEST_F(OldVersionHttp, EachUploadIsServedAsItsFileConverts) {
  Session s(srv);
  const int64_t model = s.UploadAndWait("first.pdm", Fixture(kFirst), "m", "1");
  // Read before the second upload: Paragraphs follows the newest version, so after that upload
  // this text is reachable only through OldParagraphs.
  const auto first = s.Paragraphs(model);
  s.UploadAndWait("second.pdm", Fixture(kSecond), "m", "2", model);
  const auto second = s.Paragraphs(model);
  ASSERT_NE(first, second) << "the two versions must differ to tell them apart";
  EXPECT_EQ(first, converted(kFirst));

  EXPECT_EQ(s.OldParagraphs(model, 1), first);
  EXPECT_EQ(s.OldParagraphs(model, 2), second) << "the newest is an upload record too";
  EXPECT_EQ(s.OldParagraphs(model, 1), first) << "asked again";

  // The newest version's requests answer as they did; `hist` wins where
  // both are given.
  const std::string m = "/g?fileid=" + id(model);
  // Bodies are compared exactly. With version 2 the newest, verseq=1 alone gets 449 and an empty
  // body, yet adding hist=1 yields the first version's paragraph. hist=0 counts as not given, so
  // verseq=2 still decides. A seq of -1 or one past the last paragraph is no error: it gets 200
  // with an empty body.
  struct Case {
    std::string query;
    int status;
    std::string body;
  } cases[] = {
      {m + "&verseq=1&seq=0", 449, ""},
      {m + "&verseq=2&seq=0", 200, second[0]},
      {m, 200, R"({"verseq":2,"tag":")" + s.Json(m).value("tag", "") + "\"}"},
      {m + "&verseq=1&hist=1&seq=0", 200, first[0]},
      {m + "&verseq=2&hist=1&seq=0", 200, first[0]},
      {m + "&hist=0&verseq=2&seq=0", 200, second[0]},
      {m + "&hist=1", 200, first[0]},  // no seq: paragraph 0
      {m + "&hist=1&seq=" + std::to_string(first.size()), 200, ""},
      {m + "&hist=1&seq=-1", 200, ""},
      {"/g?hist=1", 200, s.Text("/g")},  // no model: the list, as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto res = s.Get(c.query);
    // Has to stay fatal, as the lines below dereference the result.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
  }
  EXPECT_EQ(s.Get(m + "&hist=1&seq=0")->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(OldVersionHttp, WhatCannotBeReadIsAnsweredWithAMessage) {
  Session s(srv);
  const int64_t model = s.UploadAndWait("good.pdm", Fixture(kFirst), "m", "1");
  // This upload is expected to fail, so it is followed by its dealseq to the last event, whose
  // message is kept for the hist=2 case.
  auto bad = s.Upload("bad.pdm", Fixture(kMalformed), "m", "2", model);
  const std::string failure = s.Follow(model, bad["dealseq"]).last["message"];
  ASSERT_TRUE(failure.starts_with("读取bad.pdm到XML解析器失败:")) << failure;
  const int64_t other = s.UploadAndWait("other.pdm", Fixture(kFirst), "other", "1");
  s.UploadAndWait("other.pdm", Fixture(kSecond), "other", "2", other);
  // The third upload gives `other` a record 3 while `model` stops at 2, so hist=3 on `model` names
  // a number that exists only under the other model.
  s.UploadAndWait("other.pdm", Fixture(kSecond), "other", "3", other);
  // Only the file goes; the upload record stays. That separates the missing-file message from the
  // missing-record one, though both are 404.
  fs::remove(srv.root() / storedFile(s, other, 1));

  struct Case {
    const char* what;
    std::string query;
    int status;
    std::string message;
  } cases[] = {
      {"no such record", "fileid=" + id(model) + "&hist=9&seq=0", 404, "没找到对应的版本"},
      {"a negative record", "fileid=" + id(model) + "&hist=-1&seq=0", 404, "没找到对应的版本"},
      {"another model's record", "fileid=" + id(model) + "&hist=3&seq=0", 404, "没找到对应的版本"},
      {"no such model", "fileid=99&hist=1&seq=0", 404, "没找到对应的数据"},
      {"the stored file has gone", "fileid=" + id(other) + "&hist=1&seq=0", 404, "该版本上传的文件不存在"},
      {"an upload that failed fails again, with its message", "fileid=" + id(model) + "&hist=2&seq=0", 422,
       failure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto res = s.Get("/g?" + c.query);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    // Checked on the raw text because comparing parsed objects ignores key order; this pins
    // `result` ahead of `message`.
    EXPECT_TRUE(res->body.starts_with(R"({"result":-1,"message":")")) << res->body;
    EXPECT_EQ(json::parse(res->body), json({{"result", -1}, {"message", c.message}}));
  }
  // The model's own answers are untouched by all that.
  EXPECT_EQ(s.Paragraphs(model), converted(kFirst));
  // Losing record 1's file must not affect its sibling record 2.
  EXPECT_EQ(s.OldParagraphs(other, 2), converted(kSecond));
}

TEST_F(OldVersionHttp, AFileThatNoLongerConvertsIsAnswered422) {
  Session s(srv);
  const int64_t model = s.UploadAndWait("good.pdm", Fixture(kFirst), "m", "1");
  s.UploadAndWait("good.pdm", Fixture(kSecond), "m", "2", model);
  // Record 1 converted well when uploaded, and its file is replaced only afterwards, so a 422
  // shows that the request converts the stored file anew. WriteFile takes the path relative to the
  // root, unlike fs::remove above.
  srv.WriteFile(storedFile(s, model, 1), Fixture(kMalformed));
  auto res = s.Get("/g?fileid=" + id(model) + "&hist=1&seq=0");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 422);
  std::string message = json::parse(res->body)["message"];
  EXPECT_TRUE(message.starts_with("读取good.pdm到XML解析器失败:")) << message;
}

// The comparison the library makes of two fixtures, named as uploaded.
std::string compared(const std::string& older, const std::string& newer) {
  // Argument order matters: the older side comes first, and swapping the two gives the reverse
  // comparison.
  return CompareJson(CompareModelSources({"old.pdm", FixturePath(older), {}}, {"new.pdm", FixturePath(newer), {}}));
}

TEST_F(OldVersionHttp, TwoUploadsAreComparedAsTheLibraryComparesTheirFiles) {
  Session s(srv);
  const int64_t model = s.UploadAndWait("first.pdm", Fixture(kFirst), "m", "1");
  s.UploadAndWait("second.pdm", Fixture(kSecond), "m", "2", model);
  // The failed upload comes last on purpose: record 3 is then the newest record but 2 the newest
  // that converted, which is what cmp without hist must pick.
  auto bad = s.Upload("bad.pdm", Fixture(kMalformed), "m", "3", model);
  const std::string failure = s.Follow(model, bad["dealseq"]).last["message"];
  const std::string forward = compared(kFirst, kSecond);
  // With no changes, the forward answer couldn't be told from a version compared with itself.
  ASSERT_GT(json::parse(forward)["changes"].size(), 0u) << "the two versions must differ";
  const std::string m = "/g?fileid=" + id(model);

  // cmp names the older side and hist the newer, so cmp=2&hist=1 expects the comparison from
  // kSecond to kFirst. Either side can cause a refusal: cmp=9 and hist=9 both get 404, and hist=3
  // gets 422 with the upload's own message.
  struct Case {
    const char* what;
    std::string query;
    int status;
    std::string body;  // the whole answer, or the message of a refusal
  } cases[] = {
      {"older and newer", m + "&cmp=1&hist=2", 200, forward},
      {"without hist: the newest that converted", m + "&cmp=1", 200, forward},
      {"the other way round", m + "&cmp=2&hist=1", 200, compared(kSecond, kFirst)},
      {"a version with itself", m + "&cmp=1&hist=1", 200, R"({"summary":{},"changes":[]})"},
      {"cmp wins over verseq", m + "&cmp=1&verseq=2&seq=0", 200, forward},
      {"no such record", m + "&cmp=9", 404, "没找到对应的版本"},
      {"no such newer record", m + "&cmp=1&hist=9", 404, "没找到对应的版本"},
      {"no such model", "/g?fileid=99&cmp=1", 404, "没找到对应的数据"},
      {"an upload that failed", m + "&cmp=1&hist=3", 422, failure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto res = s.Get(c.query);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    // A comparison must match the library's text byte for byte, while a refusal is parsed first
    // because its row holds only the message.
    if (c.status == 200)
      EXPECT_EQ(res->body, c.body);
    else
      EXPECT_EQ(json::parse(res->body), json({{"result", -1}, {"message", c.body}}));
  }
}

}  // namespace
}  // namespace vantorel
