// The model endpoints on the real server: an upload followed from its first
// poll to its paragraphs, failed uploads and the model states, stale
// versions, history, downloads, deletion and search.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "server/session.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Fixture;
using testing::ServerProcess;
using testing::Session;

// Converts to a single paragraph, which the caching test relies on when it asks for seq=1 as the
// first one past the end.
const std::string kGood = "store/two_tables.pdm";
// Accepted by the upload itself; it fails later, in the conversion, which then ends in state 2.
const std::string kMalformed = "store/malformed.pdm";

std::string id(int64_t n) { return std::to_string(n); }

// The offline converter's output for a file (paragraphs, or --search records).
json convertOffline(const std::string& path, const std::string& option = "") {
  // The path is put in single quotes so that spaces survive the shell, and must not contain a
  // single quote itself. The option stays unquoted, so an empty one adds no argument.
  std::string cmd = std::string(VANTOREL_BINARY_DIR) + "/tools/vantorel-convert --quiet " + option + " '" + path + "'";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[65536];
    // Reads until fread returns 0, since output larger than the buffer comes in several pieces.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  // Throws on anything that is not JSON, the empty output of a converter that did not start
  // included, so the calling test fails instead of comparing with nothing.
  return json::parse(out);
}

// Each test gets a server process of its own, so model numbers start at 1 and the tests can write
// them literally in URLs.
class ModelHttp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(srv.Start()) << srv.Stdout() << srv.Stderr(); }

  // The model's entry in the list, without the upload's time.
  json listed(const Session& s, int64_t model) {
    for (auto m : s.Json("/g"))
      if (m["id"] == model) {
        // The time differs from run to run; without it the entry can be compared whole with a
        // literal.
        m.erase("time");
        return m;
      }
    // Null equals none of the expected objects, so a model missing from the list fails the
    // comparison.
    return nullptr;
  }

  ServerProcess srv;
};

TEST_F(ModelHttp, ACorpusModelFromTheFirstPollToItsLastParagraph) {
  const std::string path = testing::CorpusModel("08-v12-1-344-tables-2mb.pdm");
  // The corpus is optional: without it the test is reported as skipped, not as failed.
  if (path.empty()) GTEST_SKIP() << "corpus not present";
  Session s(srv);
  auto reply = s.Upload("08.pdm", testing::ReadWholeFile(path), "big", "v1");
  ASSERT_EQ(reply["result"], 0) << reply.dump();
  EXPECT_EQ(reply["fileid"], 1);
  EXPECT_EQ(reply["dealseq"], 1);

  auto conv = s.Follow(1, 1);
  EXPECT_EQ(conv.last, json::parse(R"({"state":3,"progress":100,"message":""})"));
  // Which stages a poll catches depends on timing, so each value seen is checked by itself and no
  // sequence is demanded.
  for (int p : conv.progressSeen) EXPECT_TRUE(p == 0 || p == 30 || p == 60) << p;
  // The first poll that saw the end released the record.
  EXPECT_EQ(s.Text("/g?fileid=1&dealseq=1"), R"({"state":0,"progress":0,"message":""})");

  auto list = s.Json("/g");
  ASSERT_EQ(list.size(), 1u);
  // Who uploaded the listed version, and when.
  std::string time = list[0]["time"];
  EXPECT_EQ(time.size(), 19u) << time;
  // The two state numbers are separate scales: the progress record ended with 3 for success, while
  // the list shows 1 for a converted model. The time is taken from the answer itself, as the test
  // cannot know it.
  EXPECT_EQ(list[0], json::parse(R"({"id":1,"name":"big","version":"v1","state":1,"seq":1,"user":"tester","time":")" + time + "\"}"));
  auto version = s.Json("/g?fileid=1");
  EXPECT_EQ(version["verseq"], 1);
  EXPECT_TRUE(std::regex_match(version.value("tag", ""), std::regex("[0-9a-f]{8}"))) << version;
  auto paragraphs = s.Paragraphs(1);
  // Makes sure the model spans several paragraphs, so the comparison below also covers how the
  // text is split and in what order.
  EXPECT_GT(paragraphs.size(), 1u);
  EXPECT_EQ(json(paragraphs), convertOffline(path)) << "the server stores what the converter makes";
  // Paragraphs count from 0, so the size is the first number past the end. It gives an empty text,
  // and so does a negative number.
  EXPECT_EQ(s.Text("/g?fileid=1&verseq=1&seq=" + std::to_string(paragraphs.size())), "");
  EXPECT_EQ(s.Text("/g?fileid=1&verseq=1&seq=-1"), "");
  auto res = s.Get("/g?fileid=1&verseq=1&seq=0");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(ModelHttp, UploadsMoveTheModelThroughItsStates) {
  Session s(srv);
  // A model whose store fails stays registered without any upload: state 0.
  fs::remove_all(srv.root() / "upload");
  // With a plain file in place of the directory, storing fails with the system's "Not a
  // directory", which the reply passes on.
  srv.WriteFile("upload", "not a directory");
  auto refused = s.Upload("a.pdm", Fixture(kGood), "zero", "1");
  EXPECT_EQ(refused, json::parse(R"({"result":-1, "message":"save file failed: Not a directory"})"));
  fs::remove(srv.root() / "upload");
  // The directory has to be back before the next upload, or the rest of the test would fail the
  // same way.
  fs::create_directory(srv.root() / "upload");
  // The refused upload still used up number 1, so the next new model gets number 2.
  EXPECT_EQ(listed(s, 1)["state"], 0);

  // Failed first, converted, failed again, converted again: 2, 1, 3, 1.
  auto bad = s.Upload("bad.pdm", Fixture(kMalformed), "states", "1");
  int64_t model = bad["fileid"];
  auto conv = s.Follow(model, bad["dealseq"]);
  EXPECT_EQ(conv.last["state"], 2);
  // A failed conversion also ends at 100; only the state tells it from a successful one.
  EXPECT_EQ(conv.last["progress"], 100);
  std::string message = conv.last["message"];
  EXPECT_TRUE(message.starts_with("读取bad.pdm到XML解析器失败:")) << message;
  // Without a converted version there is none to name: version is empty and seq is 0, although one
  // upload was recorded.
  EXPECT_EQ(listed(s, model), json::parse(R"({"id":2,"name":"states","version":"","state":2,"seq":0,"user":"tester"})"));
  EXPECT_EQ(s.Text("/g?fileid=" + id(model)), R"({"verseq":0})");

  // Passing the model's number makes this a new version of it instead of a new model.
  s.UploadAndWait("good.pdm", Fixture(kGood), "states", "2", model);
  // seq is 2, not 1: failed uploads are numbered too.
  EXPECT_EQ(listed(s, model), json::parse(R"({"id":2,"name":"states","version":"2","state":1,"seq":2,"user":"tester"})"));
  // The last argument is the final state to wait for, here a failure.
  s.UploadAndWait("bad.pdm", Fixture(kMalformed), "states", "3", model, 2);
  // State 3 means that the latest upload failed while an earlier version is still there. Version
  // and seq stay at 2, the version that is being served.
  EXPECT_EQ(listed(s, model), json::parse(R"({"id":2,"name":"states","version":"2","state":3,"seq":2,"user":"tester"})"));
  EXPECT_FALSE(s.Paragraphs(model).empty()) << "the converted version is still served";
  s.UploadAndWait("good.pdm", Fixture(kGood), "states", "4", model);
  EXPECT_EQ(listed(s, model), json::parse(R"({"id":2,"name":"states","version":"4","state":1,"seq":4,"user":"tester"})"));

  auto history = s.Json("/g?dealseq=-1&fileid=" + id(model));
  // All four uploads are kept in the history, the failed ones as well.
  ASSERT_EQ(history.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(history[i]["id"], model);
    EXPECT_EQ(history[i]["seq"], i + 1);
    // The failed uploads are the first and the third, at indexes 0 and 2. Here a state belongs to
    // one upload, so it is 2 or 1 and not the model's combined 3.
    EXPECT_EQ(history[i]["state"], i % 2 == 0 ? 2 : 1);
    EXPECT_EQ(history[i]["version"], std::to_string(i + 1));
    EXPECT_EQ(history[i]["filename"], i % 2 == 0 ? "bad.pdm" : "good.pdm");
    EXPECT_EQ(history[i]["user"], "tester");
    EXPECT_EQ(history[i]["userid"], 1);
    std::string stored = history[i]["lfilename"];
    EXPECT_EQ(stored.size(), 32u);
    // The source of a failed upload stays on disk like that of a converted one.
    EXPECT_TRUE(fs::exists(srv.root() / "upload" / stored));
  }
  // Any negative dealseq asks for the history; an unknown model has none.
  EXPECT_EQ(s.Json("/g?dealseq=-5&fileid=" + id(model)), history);
  EXPECT_EQ(s.Text("/g?dealseq=-1&fileid=99"), "[]");
}

TEST_F(ModelHttp, AStaleVersionIsAnswered449) {
  Session s(srv);
  int64_t model = s.UploadAndWait("a.pdm", Fixture(kGood), "m", "1");
  // Makes 2 the current version, so the cases can ask for one below it, the version itself and one
  // above it.
  s.UploadAndWait("a.pdm", Fixture(kGood), "m", "2", model);
  struct Case {
    // A version that is not current is refused with 449 in both directions, older or newer. A
    // model that does not exist gives 503, with or without a version.
    std::string query;
    int status;
  } cases[] = {
      {"fileid=1&verseq=1&seq=0", 449},
      {"fileid=1&verseq=2&seq=0", 200},
      {"fileid=1&verseq=3&seq=0", 449},
      {"fileid=9&verseq=1&seq=0", 503},
      {"fileid=9", 503},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto res = s.Get("/g?" + c.query);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    if (c.status != 200) {
      EXPECT_EQ(res->body, "");
    }
  }
  // Searched for in the whole output, because the server prints other lines as well.
  EXPECT_NE(srv.Stdout().find("error: 内容被更新，请重新打开文件 1 0 1"), std::string::npos) << srv.Stdout();
  EXPECT_NE(srv.Stdout().find("error: 没找到对应的数据 9 0 1"), std::string::npos);
}

// A paragraph never changes under its URL (the version is in it), so the
// browser may keep it for good and ask again only with its validator;
// what changes (the list, a version, progress, history, a stale version's
// refusal) carries none of that.
TEST_F(ModelHttp, ParagraphsAreKeptByTheBrowserAndOtherAnswersAreNot) {
  Session s(srv);
  int64_t model = s.UploadAndWait("a.pdm", Fixture(kGood), "m", "1");
  // Version 1 becomes the older one here, needed both for the hist=1 row and for the refusal with
  // 449.
  s.UploadAndWait("a.pdm", Fixture(kGood), "m", "2", model);
  auto conditional = [&](const std::string& path, const std::string& tags) {
    auto cli = s.Client();
    // A plain request with the session's cookies plus the validator, as a browser sends it when it
    // asks again.
    return cli.Get(path.c_str(), httplib::Headers{{"Cookie", s.cookies()}, {"If-None-Match", tags}});
  };
  // 31,536,000 seconds are 365 days. With immutable a browser does not ask again even on reload,
  // so this may only go out under a URL whose content is fixed.
  const std::string immutable = "private, max-age=31536000, immutable";
  // no-cache still lets the browser store the answer; it must check with the server before each
  // use.
  const std::string revalidated = "private, no-cache";
  const std::string versionTag = s.Json("/g?fileid=1").value("tag", "");
  // An empty tag would turn the first two rows into requests with no real tag.
  ASSERT_FALSE(versionTag.empty());
  // Kept for good only under the version's tag; without it, with another
  // one and for an older version, asked again with the validator. The last
  // is past the model's one paragraph: empty, and as fixed.
  struct Paragraph {
    std::string path;
    std::string cacheControl;
  } paragraphs[] = {
      {"/g?fileid=1&verseq=2&seq=0&tag=" + versionTag, immutable},
      {"/g?fileid=1&verseq=2&seq=1&tag=" + versionTag, immutable},
      {"/g?fileid=1&verseq=2&seq=0", revalidated},
      {"/g?fileid=1&verseq=2&seq=0&tag=0" + versionTag.substr(1), revalidated},
      {"/g?fileid=1&hist=1&seq=0", revalidated},
  };
  for (const auto& [path, cacheControl] : paragraphs) {
    SCOPED_TRACE(path);
    auto full = s.Get(path);
    ASSERT_TRUE(full);
    ASSERT_EQ(full->status, 200);
    // Taken from the server's own answer, so the cases below are built from the real value and the
    // test does not depend on how it is computed.
    const std::string tag = full->get_header_value("ETag");
    EXPECT_TRUE(tag.starts_with("W/\"") && tag.ends_with("\"")) << tag;
    EXPECT_EQ(full->get_header_value("Cache-Control"), cacheControl);

    struct Case {
      // The value goes out as the header's full text, so a case can hold a list or a star. The
      // last case cuts one character from the end of the tag, W/"ab12" becoming W/"ab1", to show
      // that a mere prefix does not match.
      std::string ifNoneMatch;
      int status;
    } cases[] = {
        {tag, 304},
        {tag.substr(2), 304},  // the strong form of the same tag
        {"\"other\", " + tag, 304},
        {"*", 304},
        {"W/\"other\"", 200},
        {tag.substr(0, tag.size() - 2) + "\"", 200},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.ifNoneMatch);
      auto res = conditional(path, c.ifNoneMatch);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, c.status);
      // A 304 has no body, since the browser uses the copy it has. In the other cases the text
      // must equal the full answer.
      EXPECT_EQ(res->body, c.status == 304 ? "" : full->body);
      EXPECT_EQ(res->get_header_value("ETag"), tag);
      // The 304 repeats both headers, so the browser's stored copy keeps the same caching rule
      // after it was confirmed.
      EXPECT_EQ(res->get_header_value("Cache-Control"), cacheControl);
    }
  }
  // Two paragraphs of one version need different tags, or a validator kept for one could confirm
  // the other.
  EXPECT_NE(s.Get("/g?fileid=1&verseq=2&seq=0")->get_header_value("ETag"),
            s.Get("/g?fileid=1&verseq=2&seq=1")->get_header_value("ETag"));

  // A stale version is still refused with 449, and a validator of its old
  // paragraphs does not turn that into 304.
  auto stale = conditional("/g?fileid=1&verseq=1&seq=0", "*");
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->status, 449);
  // Deliberately not followed to its end: the progress record would be released by the poll that
  // sees it finish, and the list below asks for it. This is model 2, as that URL says.
  auto reply = s.Upload("a.pdm", Fixture(kGood), "n", "1");
  const std::vector<std::string> changing = {
      "/g", "/g?fileid=1", "/g?dealseq=-1&fileid=1", "/g?fileid=2&dealseq=" + std::to_string(reply.value("dealseq", 0)),
      "/g?fileid=1&cmp=1", "/g?fileid=1&verseq=1&seq=0", "/g?fileid=9&verseq=1&seq=0"};
  // Covers the refusals too: an error stored by the browser could outlive its cause.
  for (const auto& path : changing) {
    SCOPED_TRACE(path);
    auto res = s.Get(path);
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->has_header("ETag"));
    EXPECT_FALSE(res->has_header("Cache-Control"));
  }
}

// Model numbers come back: after the highest model is deleted and the
// server restarts, the next model gets its number. A browser that kept the
// deleted model's paragraphs must not be given them for the new one, so its
// first version's tag differs, as every upload's does.
TEST_F(ModelHttp, EveryUploadHasItsOwnVersionTagAlsoUnderAReusedNumber) {
  Session s(srv);
  const int64_t first = s.UploadAndWait("a.pdm", Fixture(kGood), "first", "1");
  // Gives the first model two uploads, so a tag kept across the restart is checked on a model with
  // history.
  s.UploadAndWait("a.pdm", Fixture(kGood), "first", "2", first);
  // Created last, so it holds the highest number, the only one that is given out again after a
  // deletion and a restart.
  const int64_t doomed = s.UploadAndWait("a.pdm", Fixture(kGood), "doomed", "1");
  auto tagOf = [](const Session& who, int64_t model) {
    return who.Json("/g?fileid=" + std::to_string(model)).value("tag", "");
  };
  const std::string firstTag = tagOf(s, first);
  const std::string doomedTag = tagOf(s, doomed);
  ASSERT_TRUE(s.Post("/g", {{"fileid", std::to_string(doomed)}, {"isdelete", "1"}}));
  srv.Stop();
  ASSERT_TRUE(srv.Start()) << srv.Stderr();
  // The old cookies go on working after the restart, so this is the same user and not a new
  // registration.
  Session again = Session::Resume(srv, s.cookies());
  const int64_t reborn = again.UploadAndWait("a.pdm", Fixture(kGood), "reborn", "1");
  // An assertion, because without the same number the tag comparisons below would not show
  // anything about reuse.
  ASSERT_EQ(reborn, doomed) << "the number is given again";
  EXPECT_EQ(tagOf(again, first), firstTag) << "a version keeps its tag across restarts";
  const std::string rebornTag = tagOf(again, reborn);
  EXPECT_FALSE(rebornTag.empty());
  // Same file, same model number and same first version: the URLs of the old and the new
  // paragraphs differ in the tag alone.
  EXPECT_NE(rebornTag, doomedTag);
  EXPECT_NE(rebornTag, firstTag);
}

TEST_F(ModelHttp, TheUploadReplyTable) {
  Session s(srv);
  // Takes the name for the last case and leaves one stored file and one model, the counts checked
  // after the loop.
  s.UploadAndWait("a.pdm", Fixture(kGood), "taken", "1");
  auto multipart = [&](httplib::MultipartFormDataItems items) { return s.Client().Post("/upload", items); };
  struct Case {
    const char* what;
    // Each item is name, content, file name and content type. An empty file name makes it an
    // ordinary field, even when it is called "file".
    httplib::MultipartFormDataItems items;
    // Two kinds of refusal: a request lacking a needed part gets 503 and no body, while a complete
    // one that cannot be accepted gets 200 with result -1 and a message.
    int status;
    const char* body;
  } cases[] = {
      {"no file part", {{"fileid", "0", "", ""}, {"modelname", "n", "", ""}, {"version", "1", "", ""}}, 503, ""},
      {"file field without a file name",
       {{"file", "x", "", ""}, {"fileid", "0", "", ""}, {"modelname", "n", "", ""}, {"version", "1", "", ""}},
       503,
       ""},
      {"no model name", {{"file", "x", "x.pdm", ""}, {"fileid", "0", "", ""}, {"version", "1", "", ""}}, 503, ""},
      {"no version", {{"file", "x", "x.pdm", ""}, {"fileid", "0", "", ""}, {"modelname", "n", "", ""}}, 503, ""},
      {"unknown model",
       {{"file", "x", "x.pdm", ""}, {"fileid", "99", "", ""}, {"modelname", "n", "", ""}, {"version", "1", "", ""}},
       200,
       R"({"result":-1, "message":"model id 99 not exist"})"},
      {"name in use",
       {{"file", "x", "x.pdm", ""}, {"fileid", "0", "", ""}, {"modelname", "taken", "", ""}, {"version", "1", "", ""}},
       200,
       R"({"result":-1, "message":"模型名称已经存在"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto res = multipart(c.items);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
  }
  // The refusals without a body leave their reason only in the server's output. A missing field
  // shows up there as an empty value, as after "version: ".
  auto lines = srv.StdoutLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR:upload file failed: no file part , name: n version: 1"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR:upload file failed: , name: n version: "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR:upload file failed: , name:  version: 1"), lines.end());
  // Nothing of the refused uploads was kept: one stored file, one model.
  EXPECT_EQ(std::distance(fs::directory_iterator(srv.root() / "upload"), fs::directory_iterator()), 1);
  // The unknown model and the name in use left no entry behind either.
  EXPECT_EQ(s.Json("/g").size(), 1u);

  // Fields may come in the query as well.
  auto res = s.Client().Post("/upload?fileid=0&modelname=q&version=7",
                             httplib::MultipartFormDataItems{{"file", Fixture(kGood), "q.pdm", ""}});
  ASSERT_TRUE(res);
  auto reply = json::parse(res->body);
  EXPECT_EQ(reply["result"], 0);
  // Followed to the end to show that the query's values were used for a real conversion and not
  // merely accepted.
  EXPECT_EQ(s.Follow(reply["fileid"], reply["dealseq"]).last["state"], 3);
}

TEST(ModelHttpLimit, AnUploadOverTheLimitIsRefusedAndNothingIsStored) {
  ServerProcess srv;
  // Set before Start, which is why this test has its own server and not the fixture's, which is
  // already running when a test begins. 1,048,576 bytes is the 1 MiB named in the message.
  srv.SetEnv("VANTOREL_TEST_MAX_UPLOAD", "1048576");
  ASSERT_TRUE(srv.Start());
  Session s(srv);
  const char* tooLarge = R"({"result":-1, "message":"file too large: the limit is 1 MiB"})";
  // One byte more than the limit, the smallest file that must be refused.
  auto over = s.UploadRaw("big.pdm", std::string((1 << 20) + 1, 'x'), "big", "1");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->body, tooLarge);

  // A body declared far larger is answered before any of it is read (only
  // the headers are sent here).
  std::string answer = testing::RawExchange(
      srv.port(), "POST /upload HTTP/1.1\r\nHost: x\r\nCookie: " + s.cookies() +
                      "\r\nContent-Type: multipart/form-data; boundary=xyz\r\nContent-Length: 1099511627776\r\n\r\n");
  // 1,099,511,627,776 bytes are 2^40, or 1 TiB. The refusal uses status 200 like the other upload
  // replies, and the message alone tells why.
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
  EXPECT_TRUE(answer.ends_with(std::string("\r\n\r\n") + tooLarge)) << answer;

  EXPECT_TRUE(fs::is_empty(srv.root() / "upload"));
  // No model is registered for a file over the limit, unlike an upload whose storing fails, which
  // leaves a model in state 0.
  EXPECT_EQ(s.Text("/g"), "[]");
  // A file of exactly the limit goes through.
  auto ok = s.Upload("limit.pdm", std::string(1 << 20, 'x'), "limit", "1");
  // The request is larger than the file because of its multipart framing, so the limit must count
  // the file and not the whole body. The content is no model at all; result 0 only says that the
  // upload was taken.
  EXPECT_EQ(ok["result"], 0);
}

TEST_F(ModelHttp, ARefusedUploadLeavesTheConnectionUsable) {
  // The login filter answers before the body is read; the body must not be
  // taken for the next request on the same connection.
  Session s(srv);
  // A client from the server carries no cookies, so the upload is refused at login.
  auto cli = srv.Client();
  // Without keep-alive each request would open a new connection and leftover body bytes could
  // never meet the next request.
  cli.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto refused = cli.Post("/upload", httplib::MultipartFormDataItems{{"file", std::string(100000, 'x'), "f.pdm", ""},
                                                                         {"modelname", "m", "", ""}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    // Needs no login, so a 200 shows that the server read this request from its proper start.
    // Bytes left over from the 100,000 of the upload would be parsed in its place.
    auto page = cli.Get("/jq.js");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
  }
}

TEST_F(ModelHttp, DownloadsOfStoredUploads) {
  Session s(srv);
  // The ranges below assume a length of more than 980 and at most 5,000 bytes; a different fixture
  // would need other numbers.
  const std::string content = Fixture(kGood);
  int64_t model = s.UploadAndWait("客户 模型.pdm", content, "dl", "1");
  const std::string url = "/upload?fileid=" + id(model) + "&verseq=1";

  auto full = s.Get(url);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->status, 200);
  EXPECT_EQ(full->body, content);
  std::string raw = testing::RawExchange(srv.port(), "GET " + url + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nCookie: " +
                                                         s.cookies() + "\r\n\r\n");
  // The name is percent-encoded byte by byte from its UTF-8 form, E5 AE A2 being the first
  // character, and the space becomes a plus sign.
  EXPECT_NE(raw.find("\r\nContent-Disposition: attachment; filename=%E5%AE%A2%E6%88%B7+%E6%A8%A1%E5%9E%8B.pdm\r\n"),
            std::string::npos)
      << raw;
  const std::pair<const char*, const char*> headers[] = {
      {"Content-Description", "File Transfer"},
      {"Content-Type", "application/octet-stream"},
      {"Content-Transfer-Encoding", "binary"},
      {"Expires", "0"},
      {"Cache-Control", "must-revalidate"},
      {"Pragma", "public"},
  };
  for (const auto& [name, value] : headers) EXPECT_EQ(full->get_header_value(name), value) << name;
  // Sent back unchanged in the "not modified" case, as a browser would do.
  const std::string lastModified = full->get_header_value("Last-Modified");
  EXPECT_TRUE(lastModified.ends_with(" GMT")) << lastModified;

  struct Case {
    const char* what;
    httplib::Headers headers;
    int status;
    std::string body;
    // Compared as a prefix, since the total length follows the slash. An empty text matches any
    // value, so those rows leave the header unchecked.
    const char* contentRange;
  } cases[] = {
      {"first bytes", {{"Range", "bytes=0-9"}}, 206, content.substr(0, 10), "bytes 0-9/"},
      {"open end", {{"Range", "bytes=900-"}}, 206, content.substr(900), "bytes 900-"},
      {"suffix", {{"Range", "bytes=-5"}}, 206, content.substr(content.size() - 5), ""},
      {"end past the file", {{"Range", "bytes=980-5000"}}, 206, content.substr(980), "bytes 980-"},
      {"start past the file", {{"Range", "bytes=5000-6000"}}, 416, "", "bytes */"},
      {"two ranges: the whole file", {{"Range", "bytes=0-1,5-6"}}, 200, content, ""},
      {"not modified", {{"If-Modified-Since", lastModified}}, 304, "", ""},
      {"modified since", {{"If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT"}}, 200, content, ""},
      {"unreadable date", {{"If-Modified-Since", "yesterday"}}, 200, content, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ranges and dates go as request headers on a session client, so the login cookies are sent
    // with them.
    auto res = s.Client().Get(url.c_str(), c.headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
    EXPECT_TRUE(res->get_header_value("Content-Range").starts_with(c.contentRange))
        << res->get_header_value("Content-Range");
  }

  auto record = s.Json("/g?dealseq=-1&fileid=" + id(model))[0];
  EXPECT_EQ(s.Get("/upload?fileid=" + id(model) + "&verseq=0")->status, 503);
  EXPECT_EQ(s.Get("/upload?fileid=99&verseq=1")->status, 503);
  // The model and its history still exist, only the file is gone, so the answer is 404 and not the
  // 503 of an unknown model or version.
  fs::remove(srv.root() / "upload" / std::string(record["lfilename"]));
  auto gone = s.Get(url);
  EXPECT_EQ(gone->status, 404);
  EXPECT_EQ(gone->body, "404 page not found\n");
}

TEST_F(ModelHttp, DeletionRemovesTheModelAndItsFiles) {
  Session s(srv);
  int64_t keep = s.UploadAndWait("k.pdm", Fixture(kGood), "keep", "1");
  int64_t model = s.UploadAndWait("a.pdm", Fixture(kGood), "doomed", "1");
  // A failed version has a stored file too, and deletion has to remove it along with the converted
  // one.
  s.UploadAndWait("b.pdm", Fixture(kMalformed), "doomed", "2", model, 2);
  // Two files in data/ and one upload for each of the two versions, four in all. The list is
  // gathered before the deletion, because afterwards the history that names the uploads is gone.
  std::vector<fs::path> files = {srv.root() / "data" / (id(model) + ".hist"),
                                 srv.root() / "data" / (id(model) + ".data")};
  for (const auto& r : s.Json("/g?dealseq=-1&fileid=" + id(model)))
    files.push_back(srv.root() / "upload" / std::string(r["lfilename"]));
  // The writer stores the model's files in the background.
  auto waitUntil = [](auto done) {
    // Gives up after 10 seconds without a failure of its own; the expectations after each call
    // name the files that are in the wrong state.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  auto all = [&](bool there) {
    // True when every file's existence equals the argument, so all(false) means that all of them
    // are gone, not merely that one is missing.
    return std::all_of(files.begin(), files.end(), [&](auto& f) { return fs::exists(f) == there; });
  };
  waitUntil([&] { return all(true); });
  // Without this, files that were never written would pass the check for removal.
  for (const auto& f : files) EXPECT_TRUE(fs::exists(f)) << f;

  auto unknown = s.Post("/g", {{"fileid", "99"}, {"isdelete", "1"}});
  // Deleting an unknown model removes nothing and is still answered with the list, here both
  // models.
  EXPECT_EQ(json::parse(unknown->body).size(), 2u);
  auto after = s.Post("/g", {{"fileid", id(model)}, {"isdelete", "1"}});
  EXPECT_EQ(after->body, s.Text("/g"));
  json kept = json::parse(after->body);
  ASSERT_EQ(kept.size(), 1u);
  kept[0].erase("time");
  EXPECT_EQ(kept, json::parse(R"([{"id":1,"name":"keep","version":"1","state":1,"seq":1,"user":"tester"}])"));
  EXPECT_EQ(s.Get("/g?fileid=" + id(model))->status, 503);
  // Searching the deleted model finds nothing but is no error, while opening it gives 503.
  EXPECT_EQ(s.Post("/g", {{"fileid", id(model)}, {"key", ""}})->body, "[]");

  // The files go in the background too.
  waitUntil([&] { return all(false); });
  for (const auto& f : files) EXPECT_FALSE(fs::exists(f)) << f;
  // Only the files of the deleted model may go.
  EXPECT_TRUE(fs::exists(srv.root() / "data" / (id(keep) + ".data")));
  EXPECT_NE(srv.Stdout().find("INFO:开始删除本地文件:"), std::string::npos);
  // The name is free again.
  EXPECT_EQ(s.Upload("a.pdm", Fixture(kGood), "doomed", "1")["result"], 0);
}

TEST_F(ModelHttp, SearchFindsEntitiesAndTablesByNameCodeAndAttributes) {
  Session s(srv);
  const std::string ldm = testing::FixturePath("server/search.ldm"), pdm = testing::FixturePath("server/search.pdm");
  int64_t logical = s.UploadAndWait("search.ldm", testing::ReadWholeFile(ldm), "logical", "1");
  int64_t physical = s.UploadAndWait("search.pdm", testing::ReadWholeFile(pdm), "physical", "1");
  int64_t failed = s.UploadAndWait("bad.pdm", Fixture(kMalformed), "failed", "1", 0, 2);

  // The records as the converter makes them, to name the expected hits.
  auto idOf = [](const json& records, const std::string& name) -> int64_t {
    for (const auto& r : records)
      if (r["Name"] == name) return r["ID"];
    // A missing record gives -1, so the expected hits would not match and the test would fail
    // there.
    return -1;
  };
  json ldmRecords = convertOffline(ldm, "--search"), pdmRecords = convertOffline(pdm, "--search");
  // The counts also show that relationships, packages and views are not among the converter's
  // search records.
  ASSERT_EQ(ldmRecords.size(), 3u);
  ASSERT_EQ(pdmRecords.size(), 2u);
  const int64_t customer = idOf(ldmRecords, "CUSTOMER"), order = idOf(ldmRecords, "ORDER"),
                invoice = idOf(ldmRecords, "INVOICE");
  const int64_t table = idOf(pdmRecords, "CUSTOMER"), empty = idOf(pdmRecords, "EMPTY");

  struct Case {
    int64_t model;
    const char* key;
    // Hits are pairs of object id and kind, 1 for an entity of the logical model and 2 for a table
    // of the physical one. Their order is part of the comparison.
    json hits;
  } cases[] = {
      {logical, "FULL", {{customer, 1}}},  // through an attribute name; never the relationship or package
      {logical, "FULL_NAME", {{customer, 1}}},
      {logical, "full", json::array()},    // the key is compared as it is
      {logical, "CUST", {{customer, 1}}},
      {logical, "", {{invoice, 1}, {order, 1}, {customer, 1}}},  // everything, last stored first
      {logical, "D,F", {{customer, 1}}},   // across two attribute names
      {logical, "NO", {{order, 1}}},
      {physical, "FULL", {{table, 2}}},     // never the view
      {physical, "", {{empty, 2}, {table, 2}}},
      {physical, "EMPTY", {{empty, 2}}},
      {failed, "", json::array()},
      {99, "", json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " '" + c.key + "'");
    auto res = s.Post("/g", {{"fileid", id(c.model)}, {"key", c.key}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // A failed or unknown model is answered with an empty array and status 200, so the same check
    // covers those rows.
    EXPECT_EQ(json::parse(res->body), c.hits);
  }
  // The exact form of the answer.
  EXPECT_EQ(s.Post("/g", {{"fileid", id(physical)}, {"key", ""}})->body,
            "[[" + id(empty) + ",2],[" + id(table) + ",2]]");
}

TEST_F(ModelHttp, TheWiderSearchSaysWhereItFoundTheKey) {
  Session s(srv);
  const std::string pdm = testing::FixturePath("server/text_search.pdm");
  int64_t model = s.UploadAndWait("text_search.pdm", testing::ReadWholeFile(pdm), "texts", "1");
  json records = convertOffline(pdm, "--search");
  ASSERT_EQ(records.size(), 1u);
  const int64_t table = records[0]["ID"];
  // The form is taken by value, so adding the model's number leaves the caller's parameters alone.
  auto search = [&](httplib::Params form) {
    form.emplace("fileid", id(model));
    auto res = s.Post("/g", form);
    EXPECT_TRUE(res && res->status == 200);
    // A null value on a lost reply makes the comparisons fail instead of reading through an empty
    // result.
    return res ? json::parse(res->body) : json();
  };

  // A column's comment, the key in lower case: the table, and which column.
  json hits = search({{"key", "holder"}, {"scope", "all"}});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["id"], table);
  EXPECT_EQ(hits[0]["type"], 2);
  ASSERT_EQ(hits[0]["found"].size(), 1u);
  EXPECT_EQ(hits[0]["found"][0][0], "comment");
  // The second value of a finding is the id of the column that holds the text; 0 is used for a
  // text of the object itself, as with the procedure below.
  EXPECT_GT(hits[0]["found"][0][1].get<int64_t>(), 0);
  // Another word from the same comment, so the answer must be identical down to the column.
  EXPECT_EQ(search({{"key", "用户"}, {"scope", "all"}}), hits);

  // SQL and body texts only when asked for: a trigger's and a procedure's.
  EXPECT_EQ(search({{"key", "AUDIT_TRAIL"}, {"scope", "all"}}), json::array());
  hits = search({{"key", "AUDIT_TRAIL"}, {"scope", "sql"}});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]["id"], table);
  EXPECT_EQ(hits[0]["found"][0][0], "sql");
  // Kind 4 is the procedure, which is a hit by itself, while the trigger's text is reported under
  // its table.
  EXPECT_EQ(hits[1]["type"], 4);
  EXPECT_EQ(hits[1]["found"], json::parse(R"([["sql",0]])"));

  // Without a scope, or with one it does not know, the name/code answer.
  for (const char* scope : {"", "everything"}) {
    // HOLDER occurs only in a comment, so the name and code search does not find it, even in
    // capitals. ACCT is part of a name or code and comes back in the short pair form.
    EXPECT_EQ(search({{"key", "HOLDER"}, {"scope", scope}}), json::array()) << scope;
    EXPECT_EQ(search({{"key", "ACCT"}, {"scope", scope}}), json::parse("[[" + id(table) + ",2]]")) << scope;
  }
  // In the wider search an empty key finds nothing, whereas without a scope it lists everything.
  EXPECT_EQ(search({{"key", ""}, {"scope", "all"}}), json::array());
  auto unknown = s.Post("/g", {{"fileid", "99"}, {"key", "A"}, {"scope", "all"}});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->body, "[]");
}

}  // namespace
}  // namespace vantorel
