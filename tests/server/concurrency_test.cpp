// Many users on one model at once: new versions are uploaded while others
// poll their progress, read paragraphs and search. Every answer must be one
// the endpoints may give, and every paragraph chain must be whole.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "server/session.h"

namespace vantorel {
namespace {

using nlohmann::json;
using testing::Fixture;
using testing::ServerProcess;
using testing::Session;

// Starts one server with one model and lets six threads work on it for four seconds: two upload,
// three read paragraph chains and one searches and lists. Each thread loops until stop is set or
// until its first wrong answer, which it passes to fail. The main thread then joins them, reports
// the failures and checks the counters against the stored history.
TEST(Concurrency, UploadsPollsParagraphsAndSearchesOnOneModel) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  Session s(srv);
  std::string big = testing::CorpusModel("24-oracle-39-tables-7-symbols-cjk.pdm");
  const std::string models[] = {Fixture("server/search.pdm"),
                                big.empty() ? Fixture("server/search.ldm") : testing::ReadWholeFile(big)};
  const int64_t model = s.UploadAndWait("m.pdm", models[0], "shared", "1");
  std::mutex m;
  std::vector<std::string> failures;
  // Threads share the list, so it is locked, and it stops growing at 20 entries. The main thread
  // reads it without the lock, which is right only after the joins.
  auto fail = [&](std::string what) {
    std::lock_guard<std::mutex> g(m);
    if (failures.size() < 20) failures.push_back(std::move(what));
  };
  std::atomic<bool> stop{false};
  std::atomic<int> uploads{0}, chains{0}, searches{0};
  const std::string id = std::to_string(model);

  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {  // new versions, each followed to its end
      // stop is tested only between uploads, so each one begun is followed to its end and counted;
      // the history check below relies on that.
      for (int i = 0; !stop; ++i) {
        auto reply = s.Upload("v.pdm", models[(t + i) % 2], "shared", std::to_string(i), model);
        if (reply.value("result", -1) != 0) return fail("upload: " + reply.dump());
        auto conv = s.Follow(model, reply["dealseq"]);
        if (conv.last.value("state", 0) != 3) return fail("conversion: " + conv.last.dump());
        ++uploads;
      }
    });
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {  // whole paragraph chains, started again on 449
      auto cli = s.Client();
      while (!stop) {
        auto ver = cli.Get(("/g?fileid=" + id).c_str());
        if (!ver || ver->status != 200) return fail("version: " + (ver ? std::to_string(ver->status) : "no answer"));
        std::string base = "/g?fileid=" + id + "&verseq=" + std::to_string(json::parse(ver->body)["verseq"].get<int>()) + "&seq=";
        // Starts at 1 so that paragraph 0 is fetched; its first four hex digits then give the real
        // count, for example 000A for 10.
        long count = 1;
        bool stale = false;
        for (long i = 0; i < count && !stale; ++i) {
          auto res = cli.Get((base + std::to_string(i)).c_str());
          if (!res) return fail("paragraph: no answer");
          // A 449 drops the chain without counting it or reporting a failure, and the outer loop
          // asks for the version again.
          if (res->status == 449) {
            stale = true;
          } else if (res->status != 200 || res->body.empty()) {
            return fail("paragraph " + std::to_string(i) + ": " + std::to_string(res->status));
          } else if (i == 0) {
            count = std::stol(res->body.substr(0, 4), nullptr, 16);
          }
        }
        if (!stale) ++chains;
      }
    });
  threads.emplace_back([&] {  // searches and model lists
    auto cli = s.Client();
    while (!stop) {
      auto res = cli.Post("/g", httplib::Params{{"fileid", id}, {"key", ""}});
      if (!res || res->status != 200 || json::parse(res->body).empty())
        return fail("search: " + (res ? res->body : std::string("no answer")));
      auto list = cli.Get("/g");
      // The uploads are versions of one model, so the list must keep exactly one entry.
      if (!list || list->status != 200 || json::parse(list->body).size() != 1) return fail("list");
      ++searches;
    }
  });

  std::this_thread::sleep_for(std::chrono::seconds(4));
  stop = true;
  for (auto& t : threads) t.join();
  for (const auto& f : failures) ADD_FAILURE() << f;
  EXPECT_GT(uploads, 0);
  EXPECT_GT(chains, 0);
  EXPECT_GT(searches, 0);

  // Every upload was recorded, in order, and the model serves the last one.
  auto history = s.Json("/g?dealseq=-1&fileid=" + id);
  // The first upload, made before the threads, is the extra one: 12 counted uploads mean 13
  // records with seq 1 to 13.
  ASSERT_EQ(history.size(), static_cast<size_t>(uploads + 1));
  for (size_t i = 0; i < history.size(); ++i) EXPECT_EQ(history[i]["seq"], i + 1);
  EXPECT_EQ(s.VerSeq(model), static_cast<int64_t>(history.size()));
  EXPECT_FALSE(s.Paragraphs(model).empty());
}

}  // namespace
}  // namespace vantorel
