// A soak run: many clients at once mixing registrations, uploads with their
// progress polls, paragraph reads, searches, histories and downloads for a
// fixed time. Every answer must be right (paragraphs and searches equal to
// their first read, downloads equal to the file sent), and the server's
// resident memory must not grow beyond what the models it now holds explain.
// VANTOREL_SOAK_SECONDS sets the duration (default 20; bench/soak.sh runs
// it longer); the figures are printed at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>

#include "server/session.h"

namespace vantorel {
namespace {

using nlohmann::json;
using testing::Fixture;
using testing::ServerProcess;
using testing::Session;

constexpr int kClients = 8;

int soakSeconds() {
  const char* env = std::getenv("VANTOREL_SOAK_SECONDS");
  int s = env ? std::atoi(env) : 0;
  return s > 0 ? s : 20;
}

// VmRSS of a process in KiB, 0 when it cannot be read.
int64_t residentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6));
  return 0;
}

// A stored model and what its first read gave.
struct Reference {
  int64_t id = 0;
  std::string file;
  std::vector<std::string> paragraphs;
  std::string search;
};

struct Counters {
  std::map<std::string, std::atomic<int64_t>> ops;
  std::atomic<int64_t> errors{0};
  std::mutex m;
  std::vector<std::string> firstErrors;
  void error(std::string what) {
    ++errors;
    std::lock_guard<std::mutex> g(m);
    if (firstErrors.size() < 20) firstErrors.push_back(std::move(what));
  }
};

std::string status(const httplib::Result& res) {
  return res ? std::to_string(res->status) : "<" + httplib::to_string(res.error()) + ">";
}

TEST(Soak, ManyClientsForAWhileWithoutErrorsOrGrowth) {
  const int seconds = soakSeconds();
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  Session admin(srv, "admin");

  // The models everyone reads: small fixtures, and corpus models when there.
  std::vector<std::pair<std::string, std::string>> sources = {
      {"two_tables.pdm", Fixture("store/two_tables.pdm")}, {"search.ldm", Fixture("server/search.ldm")}};
  for (const char* name : {"24-oracle-39-tables-7-symbols-cjk.pdm", "25-mall-76-tables-80-refs-cjk.pdm"})
    if (auto path = testing::CorpusModel(name); !path.empty()) sources.emplace_back(name, testing::ReadWholeFile(path));
  std::vector<Reference> refs;
  for (const auto& [name, bytes] : sources) {
    Reference r;
    r.id = admin.UploadAndWait(name, bytes, "ref-" + name, "1");
    r.file = bytes;
    r.paragraphs = admin.Paragraphs(r.id);
    r.search = admin.Post("/g", {{"fileid", std::to_string(r.id)}, {"key", ""}})->body;
    refs.push_back(std::move(r));
  }
  // What each client uploads again and again, as new versions of its own model.
  std::string churn = testing::CorpusModel("02-pg-10-views-reports-cjk.pdm");
  const std::string churnFile = churn.empty() ? Fixture("server/search.pdm") : testing::ReadWholeFile(churn);
  std::vector<int64_t> churnModels;
  for (int t = 0; t < kClients; ++t)
    churnModels.push_back(admin.UploadAndWait("churn.pdm", churnFile, "churn-" + std::to_string(t), "0"));
  size_t churnBytes = 0;
  for (const auto& p : admin.Paragraphs(churnModels[0])) churnBytes += p.size();

  const pid_t pid = srv.pid();
  const int64_t rssStart = residentKiB(pid);
  Counters counters;
  for (const char* op : {"login", "upload", "poll", "paragraph", "search", "history", "download", "list"})
    counters.ops[op] = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> logins{0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int64_t rssWarm = 0;
  auto historyBytes = [&] {
    size_t n = 0;
    for (int64_t m : churnModels) n += admin.Text("/g?dealseq=-1&fileid=" + std::to_string(m)).size();
    return static_cast<int64_t>(n);
  };
  const int64_t historyStart = historyBytes();

  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t)
    clients.emplace_back([&, t] {
      std::mt19937 rng(1000 + t);
      auto cli = admin.Client();
      for (int i = 0; !stop; ++i) {
        // A registration now and then: its password hash is slow on purpose.
        unsigned r = i % 150 == 149 ? 0 : 2 + rng() % 98;
        const Reference& ref = refs[rng() % refs.size()];
        const std::string id = std::to_string(ref.id);
        if (r < 2) {  // a new browser registers
          Session fresh(srv, "u" + std::to_string(logins++));
          ++counters.ops["login"];
          if (fresh.cookies().empty()) counters.error("registration failed");
        } else if (r < 12) {  // a new version, polled to its end
          auto res = admin.UploadRaw("churn.pdm", churnFile, "churn", std::to_string(i), churnModels[t]);
          ++counters.ops["upload"];
          auto reply = res && res->status == 200 ? json::parse(res->body, nullptr, false) : json();
          if (!reply.is_object() || reply.value("result", -1) != 0) {
            counters.error("upload: " + status(res) + " " + (res ? res->body : ""));
            continue;
          }
          std::string poll = "/g?fileid=" + std::to_string(churnModels[t]) + "&dealseq=" +
                             std::to_string(reply["dealseq"].get<int64_t>());
          for (;;) {
            auto p = cli.Get(poll.c_str());
            ++counters.ops["poll"];
            auto j = p && p->status == 200 ? json::parse(p->body, nullptr, false) : json();
            if (!j.is_object()) {
              counters.error("poll: " + status(p));
              break;
            }
            if (j["progress"] == 100) {
              if (j["state"] != 3) counters.error("conversion: " + j.dump());
              break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        } else if (r < 60) {  // a whole model, paragraph by paragraph
          for (size_t k = 0; k < ref.paragraphs.size(); ++k) {
            auto p = cli.Get(("/g?fileid=" + id + "&verseq=1&seq=" + std::to_string(k)).c_str());
            ++counters.ops["paragraph"];
            if (!p || p->status != 200 || p->body != ref.paragraphs[k]) {
              counters.error("paragraph " + std::to_string(k) + " of " + id + ": " + status(p));
              break;
            }
          }
        } else if (r < 78) {
          auto s = cli.Post("/g", httplib::Params{{"fileid", id}, {"key", ""}});
          ++counters.ops["search"];
          if (!s || s->status != 200 || s->body != ref.search) counters.error("search of " + id + ": " + status(s));
        } else if (r < 86) {
          auto h = cli.Get(("/g?dealseq=-1&fileid=" + id).c_str());
          ++counters.ops["history"];
          auto j = h && h->status == 200 ? json::parse(h->body, nullptr, false) : json();
          if (!j.is_array() || j.size() != 1) counters.error("history of " + id + ": " + status(h));
        } else if (r < 94) {
          auto d = cli.Get(("/upload?fileid=" + id + "&verseq=1").c_str());
          ++counters.ops["download"];
          if (!d || d->status != 200 || d->body != ref.file) counters.error("download of " + id + ": " + status(d));
        } else {
          auto l = cli.Get("/g");
          ++counters.ops["list"];
          auto j = l && l->status == 200 ? json::parse(l->body, nullptr, false) : json();
          if (!j.is_array() || j.size() != refs.size() + churnModels.size())
            counters.error("list: " + status(l));
        }
      }
    });
  // Memory at each tenth of the run; the figure after a fifth is taken
  // once allocator arenas and worker stacks have settled.
  std::vector<int64_t> samples;
  const auto begin = until - std::chrono::seconds(seconds);
  for (int tenth = 1; tenth <= 10; ++tenth) {
    std::this_thread::sleep_until(begin + std::chrono::seconds(seconds) * tenth / 10);
    samples.push_back(residentKiB(pid));
    if (tenth == 2) rssWarm = residentKiB(pid);
  }
  stop = true;
  for (auto& c : clients) c.join();
  const int64_t rssEnd = residentKiB(pid);

  int64_t total = 0;
  std::cout << "soak: " << seconds << " s, " << kClients << " clients, " << refs.size() << " reference models ("
            << (churn.empty() ? "fixtures only" : "with corpus models") << ")\n";
  for (const auto& [op, n] : counters.ops) {
    std::cout << "soak:   " << op << ": " << n << "\n";
    total += n;
  }
  std::cout << "soak: requests " << total << ", errors " << counters.errors << "\n"
            << "soak: VmRSS start " << rssStart << " KiB, after a fifth " << rssWarm << " KiB, end " << rssEnd
            << " KiB\nsoak: VmRSS at each tenth (KiB):";
  for (int64_t k : samples) std::cout << " " << k;
  const int64_t historyGrowth = historyBytes() - historyStart;
  std::cout << "\nsoak: upload history grew by " << historyGrowth / 1024 << " KiB of JSON" << std::endl;
  for (const auto& e : counters.firstErrors) ADD_FAILURE() << e;
  EXPECT_EQ(counters.errors, 0);
  EXPECT_GT(counters.ops["upload"], 0);
  EXPECT_GT(counters.ops["paragraph"], 0);

  // The server holds the same models as at the start, each churn model with
  // its latest version only, and their upload histories, which grow with
  // every upload (kept twice, as records and as text). Beyond the settled
  // figure, growth may come from those, from the users registered and from
  // one converted version per client in flight, not from the number of
  // requests.
  const int64_t allowanceKiB =
      32 * 1024 + 4 * historyGrowth / 1024 + static_cast<int64_t>(kClients * churnBytes * 4 / 1024);
  EXPECT_LE(rssEnd - rssWarm, allowanceKiB) << "memory grew during the run";
  EXPECT_TRUE(srv.Running());
}

}  // namespace
}  // namespace vantorel
