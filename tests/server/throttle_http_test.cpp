// Password guessing against the real server: an address is refused for a
// while after repeated wrong system passwords and released by a right one,
// a forwarded address counts only when the proxy is trusted, and the team's
// paragraph reads go on during the attack.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/session.h"

namespace vantorel {
namespace {

using testing::ServerProcess;
using testing::Session;

httplib::Result check(const ServerProcess& srv, const std::string& passwd, const std::string& forwardedFor = "") {
  auto cli = srv.Client();
  if (!forwardedFor.empty()) cli.set_default_headers({{"X-Forwarded-For", forwardedFor}});
  return cli.Post("/s", httplib::Params{{"command", "check"}, {"passwd", passwd}});
}

// Five wrong passwords pass; the sixth is refused.
void guessUntilRefused(const ServerProcess& srv, const std::string& forwardedFor) {
  for (int i = 0; i < 5; ++i) {
    auto res = check(srv, "wrong", forwardedFor);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"({"result":1})");
  }
}

TEST(Throttle, AnAddressIsRefusedAfterWrongPasswordsAndReleasedByARightOne) {
  ServerProcess srv;
  srv.SetPort(testing::FreePort());
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--trust-proxy"}));
  Session team(srv);
  const std::string attacker = "198.51.100.7, 10.0.0.1";  // the proxy's entry is the last
  guessUntilRefused(srv, attacker);
  auto refused = check(srv, "pw", attacker);  // even the right one waits
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
  EXPECT_NE(refused->body.find("try again in 1 s"), std::string::npos) << refused->body;
  // A client sending a made-up first entry is still the proxy's last one.
  EXPECT_EQ(check(srv, "pw", "203.0.113.9, 10.0.0.1")->status, 429);
  // Another address, and the logged-in team, go on as before.
  EXPECT_EQ(check(srv, "wrong", "10.0.0.2")->body, R"({"result":1})");
  EXPECT_EQ(team.Get("/g")->status, 200);
  const std::string event = "login refused: too many wrong system passwords from 10.0.0.1 for 1 s";
  EXPECT_NE(srv.Stdout().find("Z " + event), std::string::npos) << srv.Stdout();

  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  auto right = check(srv, "pw", attacker);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->body, R"({"result":0})");
  // Released: the count starts again.
  guessUntilRefused(srv, attacker);
  EXPECT_EQ(check(srv, "wrong", attacker)->status, 429);
}

TEST(Throttle, AForwardedAddressIsIgnoredUnlessTheProxyIsTrusted) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  Session team(srv);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(check(srv, "wrong", "10.0.0." + std::to_string(i))->status, 200);
  EXPECT_EQ(check(srv, "wrong", "10.0.0.99")->status, 429);
  // Registering is refused the same way.
  auto login = srv.Client().Post(
      "/s", httplib::Params{{"command", "login"}, {"passwd", "pw"}, {"user", "new"}, {"email", "n@example.org"}});
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 429);
}

TEST(Throttle, ParagraphReadsKeepSucceedingDuringAnAttack) {
  ServerProcess srv;
  srv.SetPort(testing::FreePort());
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--trust-proxy"}));
  Session team(srv);
  int64_t id = team.UploadAndWait("m.pdm", testing::Fixture("store/two_tables.pdm"), "M", "1");
  const std::vector<std::string> expected = team.Paragraphs(id);

  // Many guessers from many addresses, so that the per-address refusals do
  // not end the attack: the bound on checks at once has to hold it.
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::vector<std::thread> guessers;
  for (int t = 0; t < 32; ++t)
    guessers.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) {
        auto res = check(srv, "wrong", "10.1." + std::to_string(t) + "." + std::to_string(i % 250));
        if (res) ++answered;
      }
    });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int reads = 0;
  while (std::chrono::steady_clock::now() < until) {
    EXPECT_EQ(team.Paragraphs(id), expected);
    ++reads;
  }
  stop = true;
  for (auto& g : guessers) g.join();
  EXPECT_GT(reads, 10);
  EXPECT_GT(answered.load(), 0);
  EXPECT_EQ(check(srv, "pw")->body, R"({"result":0})");
}

}  // namespace
}  // namespace vantorel
