// The server across stops and starts: a clean stop on SIGTERM or SIGINT
// keeps every acknowledged change, a restart brings everything back, damaged
// data files stop the start with their error line, and a server killed in
// the middle of a burst of uploads starts again cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>

#include "server/session.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Fixture;
using testing::ServerProcess;
using testing::Session;

// What a user can see of the server's models.
struct Snapshot {
  // The answers are kept as raw text, so a changed order or format after a restart counts as a
  // difference too.
  std::string list;
  std::vector<std::string> histories;
  std::vector<std::vector<std::string>> paragraphs;
  std::vector<std::string> searches;

  bool operator==(const Snapshot&) const = default;
};

// The list is read first and drives the other requests, so entry i of each vector belongs to the
// model at position i of the list.
Snapshot snapshot(const Session& s) {
  Snapshot snap;
  snap.list = s.Text("/g");
  for (const auto& m : json::parse(snap.list)) {
    std::string id = std::to_string(m["id"].get<int64_t>());
    snap.histories.push_back(s.Text("/g?dealseq=-1&fileid=" + id));
    int state = m["state"];
    // Only states 1 and 3 have a converted version to read. For the other states an empty vector
    // keeps the positions aligned.
    snap.paragraphs.push_back(state == 1 || state == 3 ? s.Paragraphs(m["id"]) : std::vector<std::string>{});
    // An empty key matches every search record of the model, so this captures all of them.
    snap.searches.push_back(s.Post("/g", {{"fileid", id}, {"key", ""}})->body);
  }
  return snap;
}

TEST(Lifecycle, AStopKeepsEverythingAndARestartBringsItBack) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    ServerProcess srv;
    ASSERT_TRUE(srv.Start());
    Session s(srv);
    // Three models cover the stored states: id 1 is converted and then fails (3), id 2 is
    // converted (1) and id 3 only fails (2). The upload after the restart must therefore get id 4.
    int64_t a = s.UploadAndWait("a.pdm", Fixture("store/two_tables.pdm"), "a", "1");
    s.UploadAndWait("a.pdm", Fixture("store/malformed.pdm"), "a", "2", a, 2);
    s.UploadAndWait("s.ldm", Fixture("server/search.ldm"), "search", "1");
    s.UploadAndWait("b.pdm", Fixture("store/malformed.pdm"), "failed", "1", 0, 2);
    Snapshot before = snapshot(s);

    srv.Stop(sig);
    EXPECT_EQ(srv.lastStatus(), 0) << "a clean stop ends with status 0";
    ASSERT_TRUE(srv.Start()) << srv.Stdout();
    Session same = Session::Resume(srv, s.cookies());  // the user and the key survive too
    EXPECT_EQ(snapshot(same), before);
    // New models go on from the highest id.
    EXPECT_EQ(same.Upload("c.pdm", Fixture("store/two_tables.pdm"), "c", "1")["fileid"], 4);
  }
}

TEST(Lifecycle, AStopRightAfterAnUploadStillRecordsIt) {
  // The reply came before the conversion; the stop waits for it and for the
  // writers, so the acknowledged upload is on disk afterwards.
  std::string path = testing::CorpusModel("08-v12-1-344-tables-2mb.pdm");
  // Without the corpus model a small fixture takes its place, so the test still runs but leaves
  // less conversion work pending at the stop.
  std::string content = path.empty() ? Fixture("server/search.pdm") : testing::ReadWholeFile(path);
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  Session s(srv);
  // The loop does not wait for any conversion, so work can still be pending when the stop signal
  // arrives. The models get ids 1 to 3, and the paragraphs of the last one are read after the
  // restart.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Upload("m.pdm", content, "m" + std::to_string(i), "1")["result"], 0);
  srv.Stop();
  EXPECT_EQ(srv.lastStatus(), 0);

  ASSERT_TRUE(srv.Start());
  Session again = Session::Resume(srv, s.cookies());
  auto list = again.Json("/g");
  ASSERT_EQ(list.size(), 3u);
  for (const auto& m : list) {
    EXPECT_EQ(m["state"], 1) << m.dump();
    EXPECT_EQ(m["seq"], 1);
  }
  EXPECT_FALSE(again.Paragraphs(3).empty());
}

TEST(Lifecycle, DamagedDataFilesStopTheStartWithTheirErrorLine) {
  // State 1 declares the model converted, so the start needs both its history and its data file.
  const std::string list = R"([{"id":1,"name":"m","version":"1","state":1,"seq":1}])";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> lines;  // printed after "开始初始化数据"
  } cases[] = {
      {"model list not JSON",
       {{"data/0.model", "[{oops"}},
       {"ERROR DATA: [{oops", "程序运行遇到错误3："}},
      {"data file not JSON for a converted model",
       {{"data/0.model", list}, {"data/1.hist", "[]"}, {"data/1.data", "{\"EncodeData\":["}},
       {"程序运行遇到错误3："}},
      {"history missing for a converted model", {{"data/0.model", list}, {"data/1.data", "null"}}, {"程序运行遇到错误3："}},
      {"user file not JSON", {{"conf/user.file", "nonsense"}}, {"程序运行遇到错误5："}},
      {"empty system file", {{"conf/system.file", ""}}, {"程序运行遇到错误5："}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServerProcess srv;
    for (const auto& [name, content] : c.files) srv.WriteFile(name, content);
    // The process is expected to end by itself, so the test spawns it and waits for its exit. The
    // files must be in place before this, since they are read at the start.
    srv.Spawn({"-p", std::to_string(testing::FreePort())});
    // A start that stops on damaged data still exits with status 0, so only the printed lines tell
    // it from a clean end.
    EXPECT_EQ(srv.WaitForExit(), 0);
    auto lines = srv.StdoutLines();
    // The opening line comes on top of the expected ones: the broken model list has two error
    // lines, so exactly three must be printed.
    ASSERT_EQ(lines.size(), c.lines.size() + 1) << srv.Stdout();
    EXPECT_EQ(lines[0], "开始初始化数据");
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(lines[i + 1].starts_with(c.lines[i])) << lines[i + 1];
  }
}

TEST(Lifecycle, AServerKilledDuringABurstOfUploadsStartsAgainCleanly) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  Session s(srv);
  const std::string good = Fixture("server/search.pdm"), bad = Fixture("store/malformed.pdm");
  // This model is converted before the burst, so the list cannot be empty after the kill and the
  // threads have an id for new versions.
  int64_t shared = s.UploadAndWait("shared.pdm", good, "shared", "1");

  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0};
  std::vector<std::thread> uploaders;
  for (int t = 0; t < 4; ++t)
    uploaders.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) {
        // Even rounds create a model and odd rounds add a version to the shared one, while every
        // third file is malformed. Over six rounds this gives good new, good shared, bad new, good
        // shared, good new and bad shared.
        bool fresh = i % 2 == 0;
        std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
        auto res = s.UploadRaw(name + ".pdm", i % 3 == 2 ? bad : good, fresh ? name : "shared", "v", fresh ? 0 : shared);
        // Requests cut off by the kill have no result and are not counted; the threads go on
        // trying until stop is set.
        if (res && res->status == 200) ++accepted;
      }
    });
  while (accepted < 40) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The kill comes before the stop flag so that the uploaders are still sending when the server
  // dies.
  srv.Kill();
  stop = true;
  // All uploaders must have ended before the restart, or a late request could reach the new server
  // and change what is checked below.
  for (auto& t : uploaders) t.join();

  ASSERT_TRUE(srv.Start()) << srv.Stdout();
  for (const auto& line : srv.StdoutLines()) EXPECT_EQ(line.find("程序运行遇到错误"), std::string::npos) << line;
  Session again = Session::Resume(srv, s.cookies());
  auto list = again.Json("/g");
  EXPECT_GE(list.size(), 1u);
  for (const auto& m : list) {
    SCOPED_TRACE(m.dump());
    int64_t id = m["id"];
    int state = m["state"];
    auto history = again.Json("/g?dealseq=-1&fileid=" + std::to_string(id));
    // A model listed with a converted version must be able to serve it, whatever moment the kill
    // hit.
    if (state == 1 || state == 3) {
      auto paragraphs = again.Paragraphs(id);
      EXPECT_FALSE(paragraphs.empty());
    }
    // State 0 is a model that was registered without a recorded upload, so only there may the
    // history be empty.
    if (state != 0) {
      EXPECT_FALSE(history.empty());
    }
  }
  // And it takes new work.
  EXPECT_EQ(again.UploadAndWait("after.pdm", good, "after", "1") > 0, true);
}

}  // namespace
}  // namespace vantorel
