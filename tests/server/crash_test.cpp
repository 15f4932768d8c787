// Crash safety: the server is killed (SIGKILL) at random moments during a
// burst of uploads, polls, paragraph reads, searches and deletions, again
// and again on the same data. After every restart it must start, every
// model it lists must be whole, every stored file must read, and every
// conversion that finished well before the kill must still be there. Every
// few cycles the end is a SIGTERM instead, after which nothing acknowledged
// may be missing. The random seed is printed; VANTOREL_CRASH_SEED replays it.
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include "server/session.h"
#include "store/stored_file.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Fixture;
using testing::ServerProcess;
using testing::Session;
using SteadyClock = std::chrono::steady_clock;

constexpr int kCycles = 15;     // every fifth ends with SIGTERM, the others with SIGKILL
constexpr int kWorkers = 3;
// A conversion confirmed this long before a kill has certainly been
// written by then; one confirmed later may be lost with the kill.
constexpr auto kWriterGrace = std::chrono::seconds(3);

uint32_t crashSeed() {
  const char* env = std::getenv("VANTOREL_CRASH_SEED");
  return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 20261215u;
}

// What the clients were told during the bursts.
struct Ledger {
  std::mutex m;
  std::vector<int64_t> models;                          // known model ids
  std::map<int64_t, SteadyClock::time_point> converted; // last conversion seen done (state 3)
  std::set<int64_t> deleteRequested;                    // a deletion was sent (answered or not)
  std::set<int64_t> deleteAcknowledged;
  std::vector<std::pair<int64_t, std::string>> uploadsAcknowledged;  // model, unique version text
  std::vector<std::string> failures;
  int requests = 0;

  void fail(std::string what) {
    std::lock_guard<std::mutex> g(m);
    if (failures.size() < 20) failures.push_back(std::move(what));
  }
  int64_t pick(std::mt19937& rng) {
    std::lock_guard<std::mutex> g(m);
    if (models.empty()) return 0;
    return models[rng() % models.size()];
  }
};

// Requests that tolerate the server vanishing: no answer is not a failure.
class Client {
 public:
  Client(const ServerProcess& srv, const std::string& cookies) : cli_(srv.Client()) {
    cli_.set_default_headers({{"Cookie", cookies}});
    cli_.set_read_timeout(std::chrono::seconds(10));
  }
  std::optional<httplib::Response> get(const std::string& path) {
    auto res = cli_.Get(path.c_str());
    return res ? std::optional<httplib::Response>(*res) : std::nullopt;
  }
  std::optional<httplib::Response> post(const std::string& path, const httplib::Params& form) {
    auto res = cli_.Post(path.c_str(), form);
    return res ? std::optional<httplib::Response>(*res) : std::nullopt;
  }
  std::optional<httplib::Response> upload(const std::string& content, const std::string& name,
                                          const std::string& version, int64_t fileid) {
    httplib::MultipartFormDataItems items = {{"file", content, name + ".pdm", "application/octet-stream"},
                                             {"fileid", std::to_string(fileid), "", ""},
                                             {"modelname", name, "", ""},
                                             {"version", version, "", ""}};
    auto res = cli_.Post("/upload", items);
    return res ? std::optional<httplib::Response>(*res) : std::nullopt;
  }

 private:
  httplib::Client cli_;
};

// One client of the burst: a random mix until told to stop.
void burst(const ServerProcess& srv, const std::string& cookies, Ledger& ledger, uint32_t seed, int tag,
           const std::atomic<bool>& stop) {
  std::mt19937 rng(seed);
  Client c(srv, cookies);
  const std::string good[] = {Fixture("store/two_tables.pdm"), Fixture("server/search.pdm"),
                              Fixture("server/search.ldm")};
  const std::string bad = Fixture("store/malformed.pdm");
  for (int i = 0; !stop; ++i) {
    {
      std::lock_guard<std::mutex> g(ledger.m);
      ++ledger.requests;
    }
    unsigned r = rng() % 100;
    if (r < 45) {  // an upload, new model or new version, followed to its end
      int64_t target = r < 25 ? 0 : ledger.pick(rng);
      {
        std::lock_guard<std::mutex> g(ledger.m);
        if (ledger.deleteRequested.count(target)) target = 0;
      }
      std::string name = "m" + std::to_string(tag) + "-" + std::to_string(i);
      std::string version = "v" + std::to_string(tag) + "-" + std::to_string(i);
      bool fails = rng() % 5 == 0;
      auto res = c.upload(fails ? bad : good[rng() % 3], name, version, target);
      if (!res) continue;
      auto reply = json::parse(res->body, nullptr, false);
      if (res->status != 200 || reply.is_discarded() || reply.value("result", -1) != 0) {
        // A model deleted meanwhile, or listed after a restart without ever
        // having been converted, takes no new versions.
        bool gone = target != 0 && res->body.find("not exist") != std::string::npos;
        if (!gone) ledger.fail("upload answered " + std::to_string(res->status) + " " + res->body);
        continue;
      }
      int64_t model = reply["fileid"], deal = reply["dealseq"];
      {
        std::lock_guard<std::mutex> g(ledger.m);
        ledger.uploadsAcknowledged.emplace_back(model, version);
        if (target == 0) ledger.models.push_back(model);
      }
      std::string poll = "/g?fileid=" + std::to_string(model) + "&dealseq=" + std::to_string(deal);
      while (!stop) {
        auto p = c.get(poll);
        if (!p) break;
        auto j = json::parse(p->body, nullptr, false);
        if (p->status != 200 || j.is_discarded()) {
          ledger.fail("poll answered " + std::to_string(p->status));
          break;
        }
        if (j["progress"] == 100) {
          int state = j["state"];
          if (state == 3) {
            std::lock_guard<std::mutex> g(ledger.m);
            ledger.converted[model] = SteadyClock::now();
          } else if (state != 2) {
            ledger.fail("conversion ended in state " + j.dump());
          } else if (!fails && j["message"].get<std::string>().find("modelid") == std::string::npos) {
            ledger.fail("a good model failed: " + j.dump());
          }
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else if (r < 70) {  // a whole paragraph chain
      int64_t model = ledger.pick(rng);
      if (model == 0) continue;
      std::string id = std::to_string(model);
      auto v = c.get("/g?fileid=" + id);
      if (!v || v->status != 200) continue;  // gone, or no data yet
      auto j = json::parse(v->body, nullptr, false);
      int64_t verseq = j.is_object() ? j.value("verseq", int64_t{0}) : 0;
      if (verseq == 0) continue;
      std::string base = "/g?fileid=" + id + "&verseq=" + std::to_string(verseq) + "&seq=";
      long count = 1;
      for (long k = 0; k < count; ++k) {
        auto p = c.get(base + std::to_string(k));
        if (!p || p->status == 449 || p->status == 503) break;  // gone, replaced or deleted
        if (p->status != 200 || p->body.empty()) {
          ledger.fail("paragraph " + std::to_string(k) + " of " + id + ": " + std::to_string(p->status));
          break;
        }
        if (k == 0) count = std::stol(p->body.substr(0, 4), nullptr, 16);
      }
    } else if (r < 85) {  // a search and the list
      int64_t model = ledger.pick(rng);
      auto s = c.post("/g", {{"fileid", std::to_string(model)}, {"key", ""}});
      if (s && (s->status != 200 || !json::parse(s->body, nullptr, false).is_array()))
        ledger.fail("search answered " + std::to_string(s->status) + " " + s->body);
      auto l = c.get("/g");
      if (l && (l->status != 200 || !json::parse(l->body, nullptr, false).is_array()))
        ledger.fail("list answered " + std::to_string(l->status));
    } else if (r < 92) {  // a deletion
      int64_t model = ledger.pick(rng);
      if (model == 0) continue;
      {
        std::lock_guard<std::mutex> g(ledger.m);
        ledger.deleteRequested.insert(model);
      }
      auto d = c.post("/g", {{"fileid", std::to_string(model)}, {"isdelete", "1"}});
      if (d && d->status == 200) {
        std::lock_guard<std::mutex> g(ledger.m);
        ledger.deleteAcknowledged.insert(model);
      }
    } else {  // history and a download of its first record
      int64_t model = ledger.pick(rng);
      auto h = c.get("/g?dealseq=-1&fileid=" + std::to_string(model));
      if (h && (h->status != 200 || !json::parse(h->body, nullptr, false).is_array()))
        ledger.fail("history answered " + std::to_string(h->status));
    }
  }
}

// Every stored file under data/ and conf/ reads and holds JSON, and no
// half-received upload is left beside the stored ones.
void expectStoredFilesReadable(const ServerProcess& srv) {
  for (const auto& e : fs::directory_iterator(srv.root() / "upload"))
    EXPECT_FALSE(e.path().filename().string().starts_with(".incoming")) << e.path();
  for (const char* dir : {"data", "conf"}) {
    for (const auto& e : fs::directory_iterator(srv.root() / dir)) {
      std::string path = e.path().string();
      if (path.ends_with(".temp")) continue;  // an unfinished write, never read beside its file
      if (e.path().filename() == "backup-key") continue;  // plain text, written anew at each start
      std::string content;
      EXPECT_EQ(ReadFromFile(path, content), "") << path;
      EXPECT_FALSE(json::parse(content, nullptr, false).is_discarded()) << path << ": " << content.substr(0, 200);
    }
  }
}

// Everything the restarted server lists is whole; what must have survived did.
void expectIntact(const Session& s, Ledger& ledger, SteadyClock::time_point end,
                  bool cleanStop) {
  auto list = s.Json("/g");
  std::map<int64_t, int> states;
  for (const auto& m : list) states[m["id"].get<int64_t>()] = m["state"];
  std::lock_guard<std::mutex> g(ledger.m);
  for (const auto& [id, state] : states) {
    SCOPED_TRACE("model " + std::to_string(id));
    std::string sid = std::to_string(id);
    auto history = json::parse(s.Text("/g?dealseq=-1&fileid=" + sid), nullptr, false);
    ASSERT_TRUE(history.is_array());
    if (state == 1 || state == 3) {
      auto paragraphs = s.Paragraphs(id);
      for (const auto& p : paragraphs) EXPECT_FALSE(p.empty());
      EXPECT_FALSE(history.empty());
    }
    EXPECT_TRUE(json::parse(s.Post("/g", {{"fileid", sid}, {"key", ""}})->body, nullptr, false).is_array());
    // The stored uploads named by the history are there (a model whose
    // deletion was under way may have lost them).
    if (!ledger.deleteRequested.count(id))
      for (const auto& h : history) {
        auto res = s.Get("/upload?fileid=" + sid + "&verseq=" + std::to_string(h["seq"].get<int64_t>()));
        EXPECT_TRUE(res && res->status == 200) << h.dump();
      }
  }
  for (const auto& [id, when] : ledger.converted) {
    if (ledger.deleteRequested.count(id) || (!cleanStop && when > end - kWriterGrace)) continue;
    auto it = states.find(id);
    EXPECT_TRUE(it != states.end() && (it->second == 1 || it->second == 3))
        << "model " << id << " was converted before the end and is " << (it == states.end() ? -9 : it->second);
  }
  if (cleanStop) {
    for (const auto& [id, version] : ledger.uploadsAcknowledged) {
      if (ledger.deleteRequested.count(id)) continue;
      std::string history = s.Text("/g?dealseq=-1&fileid=" + std::to_string(id));
      EXPECT_NE(history.find("\"version\":\"" + version + "\""), std::string::npos)
          << "acknowledged upload " << version << " of model " << id << " is missing";
    }
    for (int64_t id : ledger.deleteAcknowledged) EXPECT_FALSE(states.count(id)) << "deleted model " << id << " is back";
  }
  // Models that did not survive are forgotten; those still listed go on.
  ledger.models.clear();
  for (const auto& [id, state] : states)
    if (!ledger.deleteRequested.count(id)) ledger.models.push_back(id);
  ledger.uploadsAcknowledged.clear();
  ledger.deleteAcknowledged.clear();
  // A conversion lost with the kill is forgotten too: its id may be given
  // to a new model.
  std::erase_if(ledger.converted, [&](const auto& kv) {
    auto it = states.find(kv.first);
    return it == states.end() || (it->second != 1 && it->second != 3);
  });
}

TEST(Crash, KillsAndStopsDuringABurstLoseNothingTheyShouldNot) {
  const uint32_t seed = crashSeed();
  std::cout << "crash test seed: " << seed << " (replay with VANTOREL_CRASH_SEED=" << seed << ")" << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  std::mt19937 rng(seed);

  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  std::string cookies = Session(srv).cookies();
  // The registration must be on disk before the first kill.
  for (int i = 0; i < 500 && !fs::exists(srv.root() / "conf/user.file"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  Ledger ledger;
  int kills = 0, stops = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle) + ", seed " + std::to_string(seed));
    const bool clean = cycle % 5 == 4;
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t)
      workers.emplace_back(burst, std::cref(srv), cookies, std::ref(ledger), rng(), cycle * 10 + t, std::cref(stop));
    std::this_thread::sleep_for(std::chrono::milliseconds(300 + rng() % 1500));
    auto end = SteadyClock::now();
    if (clean) {
      srv.Stop();
      EXPECT_EQ(srv.lastStatus(), 0);
      ++stops;
    } else {
      srv.Kill();
      ++kills;
    }
    stop = true;
    for (auto& w : workers) w.join();
    for (const auto& f : ledger.failures) ADD_FAILURE() << f;
    ledger.failures.clear();

    size_t printed = srv.StdoutLines().size();
    ASSERT_TRUE(srv.Start()) << srv.Stdout();
    auto lines = srv.StdoutLines();
    for (size_t i = printed; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].find("程序运行遇到错误"), std::string::npos) << lines[i];
    expectStoredFilesReadable(srv);
    expectIntact(Session::Resume(srv, cookies), ledger, end, clean);
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::cout << "crash test: " << kills << " kills and " << stops << " stops survived, " << ledger.requests
            << " client operations" << std::endl;
}

// A kill during the very first write of a stored file leaves only a cut-off
// companion file: the start must not take it for the file.
TEST(Crash, ACutOffFirstWriteDoesNotStopTheStart) {
  const std::string list = R"([{"id":1,"name":"m","version":"","state":0,"seq":0}])";
  const std::string users = R"([{"userid":1,"user":"u","date":"2026-01-01 00:00:00","last":"2026-01-01","key":"00000000000000000000000000000000","email":"e","admin":true}])";
  const std::string system = R"({"passwd":"pbkdf2-sha256$1$00$00"})";
  struct Case {
    const char* file;
    std::string content;
  } cases[] = {{"data/0.model", list}, {"conf/user.file", users}, {"conf/system.file", system}};
  for (const auto& c : cases) {
    for (bool empty : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (empty ? ", empty" : ", cut in half"));
      ServerProcess srv;
      std::string packed = compressData(c.content);
      srv.WriteFile(std::string(c.file) + ".temp", empty ? "" : packed.substr(0, packed.size() / 2));
      ASSERT_TRUE(srv.Start()) << srv.Stdout();
      // Nothing of the cut-off write counts: the password is set anew, the
      // first user is user 1, and there is no model.
      Session s(srv);
      EXPECT_TRUE(s.cookies().starts_with("userid=1;")) << s.cookies();
      EXPECT_EQ(s.Text("/g"), "[]");
    }
  }
}

// A kill while an upload's body is still arriving leaves its partial file;
// the next start clears it away, and keeps the stored uploads.
TEST(Crash, AKillDuringAnUploadLeavesNoPartialFileAfterTheRestart) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  Session s(srv);
  s.UploadAndWait("kept.pdm", Fixture("store/two_tables.pdm"), "kept", "1");
  std::string list;  // the model list is the writer's last file of the upload
  for (int i = 0; i < 500 && list.find("\"state\":1") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ReadFromFile((srv.root() / "data/0.model").string(), list);
  }

  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(srv.port()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::string head = "POST /upload HTTP/1.1\r\nHost: x\r\nCookie: " + s.cookies() +
                     "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 10000000\r\n\r\n"
                     "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"half.pdm\"\r\n\r\n" +
                     std::string(100000, 'x');
  ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  auto incoming = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(srv.root() / "upload"))
      n += e.path().filename().string().starts_with(".incoming") ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 200 && incoming() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(incoming(), 1) << "the file part is being received";
  srv.Kill();
  ::close(fd);

  ASSERT_TRUE(srv.Start()) << srv.Stdout();
  EXPECT_EQ(incoming(), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(srv.root() / "upload"), fs::directory_iterator()), 1);
  EXPECT_FALSE(Session::Resume(srv, s.cookies()).Paragraphs(1).empty());
}

// A deletion cut short by a crash: the list no longer names the model, but
// its files are still there. The start removes them, so that the next model
// given that id does not inherit its history.
TEST(Crash, FilesOfADeletionCutShortGoAtTheStart) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  Session s(srv);
  const std::string good = Fixture("store/two_tables.pdm");
  s.UploadAndWait("kept.pdm", good, "kept", "1");
  s.UploadAndWait("gone.pdm", good, "gone", "1");
  auto history = s.Json("/g?dealseq=-1&fileid=2");
  ASSERT_EQ(history.size(), 1u);
  const fs::path goneUpload = srv.root() / "upload" / history[0]["lfilename"].get<std::string>();
  srv.Stop();

  // The list as the deletion wrote it; the model's files as they were.
  std::string text;
  ASSERT_EQ(ReadFromFile((srv.root() / "data/0.model").string(), text), "");
  auto list = json::parse(text);
  ASSERT_EQ(list.size(), 2u);
  list.erase(1);
  srv.WriteFile("data/0.model", compressData(list.dump()));
  ASSERT_TRUE(fs::exists(srv.root() / "data/2.hist") && fs::exists(goneUpload));

  ASSERT_TRUE(srv.Start()) << srv.Stdout();
  EXPECT_FALSE(fs::exists(srv.root() / "data/2.hist"));
  EXPECT_FALSE(fs::exists(srv.root() / "data/2.data"));
  EXPECT_FALSE(fs::exists(goneUpload));
  Session again = Session::Resume(srv, s.cookies());
  EXPECT_FALSE(again.Paragraphs(1).empty());
  EXPECT_EQ(again.Json("/g?dealseq=-1&fileid=1").size(), 1u);
  // The next model is given id 2 and starts with no history.
  auto reply = again.Upload("new.pdm", Fixture("store/malformed.pdm"), "new", "1");
  ASSERT_EQ(reply["fileid"], 2);
  again.Follow(2, reply["dealseq"]);
  EXPECT_EQ(again.Json("/g?dealseq=-1&fileid=2").size(), 1u);
}

}  // namespace
}  // namespace vantorel
