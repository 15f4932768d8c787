// The system commands at /s and the login filter on the real server: the
// first password, registration with its cookies, the 400/403 answers of
// the model endpoints, and the daily key renewal.
#include <gtest/gtest.h>

#include <regex>

#include "server/session.h"

namespace vantorel {
namespace {

using testing::ServerProcess;
using testing::SetCookies;

httplib::Result post(const ServerProcess& srv, httplib::Params form) { return srv.Client().Post("/s", form); }

httplib::Result getG(const ServerProcess& srv, const std::string& cookies) {
  auto cli = srv.Client();
  if (!cookies.empty()) cli.set_default_headers({{"Cookie", cookies}});
  return cli.Get("/g");
}

std::string join(const std::vector<std::string>& cookies) {
  std::string out;
  for (const auto& c : cookies) out += (out.empty() ? "" : "; ") + c;
  return out;
}

TEST(SystemCommands, TheFirstVisitFromSetToLogin) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  struct Step {
    const char* what;
    httplib::Params form;
    int status;
    const char* body;
  } before[] = {
      {"check before set", {{"command", "check"}, {"passwd", "pw"}}, 200, R"({"result":1})"},
      {"login before set", {{"command", "login"}, {"passwd", "pw"}, {"user", "u"}, {"email", "e"}}, 500, ""},
      {"set without password", {{"command", "set"}, {"passwd", ""}}, 503, ""},
      {"set", {{"command", "set"}, {"passwd", "pw"}}, 200, R"({"result":0})"},
      {"set again", {{"command", "set"}, {"passwd", "other"}}, 503, ""},
      {"check wrong", {{"command", "check"}, {"passwd", "PW"}}, 200, R"({"result":1})"},
      {"check right", {{"command", "check"}, {"passwd", "pw"}}, 200, R"({"result":0})"},
      {"login wrong password", {{"command", "login"}, {"passwd", "x"}, {"user", "u"}, {"email", "e"}}, 500, ""},
      {"login without name", {{"command", "login"}, {"passwd", "pw"}, {"user", ""}, {"email", "e"}}, 500, ""},
      {"login without e-mail", {{"command", "login"}, {"passwd", "pw"}, {"user", "u"}}, 500, ""},
      {"unknown command", {{"command", "reset"}, {"passwd", "pw"}}, 503, ""},
      {"no command", {}, 503, ""},
  };
  EXPECT_EQ(getG(srv, "")->status, 400);  // no system password yet
  for (const auto& s : before) {
    SCOPED_TRACE(s.what);
    auto res = post(srv, s.form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, s.status);
    EXPECT_EQ(res->body, s.body);
    EXPECT_TRUE(SetCookies(res).empty());
  }
  EXPECT_EQ(getG(srv, "")->status, 403);  // set, but nobody has logged in

  auto res = post(srv, {{"command", "login"}, {"passwd", "pw"}, {"user", "a b"}, {"email", "a@b"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"result":0})");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  auto cookies = SetCookies(res);
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0], "userid=1");
  EXPECT_TRUE(std::regex_match(cookies[1], std::regex("userkey=[0-9a-f]{32}"))) << cookies[1];
  EXPECT_TRUE(res->get_header_value("Set-Cookie").ends_with("; Max-Age=31536000; Path=/; HttpOnly; SameSite=Lax"));

  auto list = getG(srv, join(cookies));
  EXPECT_EQ(list->status, 200);
  EXPECT_EQ(list->body, "[]");
  // Wrong key, wrong id, no key: refused.
  for (const std::string& bad : {"userid=1; userkey=" + std::string(32, '0'), "userid=2; " + cookies[1], cookies[1]}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(getG(srv, bad)->status, 403);
  }
}

TEST(SystemCommands, NamesAreStoredFormEncodedAndUnique) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  post(srv, {{"command", "set"}, {"passwd", "pw"}});
  auto login = [&](const std::string& user) {
    return post(srv, {{"command", "login"}, {"passwd", "pw"}, {"user", user}, {"email", "m@x"}})->body;
  };
  EXPECT_EQ(login("a b"), R"({"result":0})");
  EXPECT_EQ(login("a b"), R"({"result":1, "message":"用户名已经存在"})");
  EXPECT_EQ(login("a+b"), R"({"result":0})");  // stored as a%2Bb, not a+b

  // The uploader's stored name shows in the history.
  testing::Session s(srv, "张 三");
  int64_t id = s.UploadAndWait("t.pdm", testing::Fixture("store/two_tables.pdm"), "m", "1");
  EXPECT_EQ(s.Json("/g?dealseq=-1&fileid=" + std::to_string(id))[0]["user"], "%E5%BC%A0+%E4%B8%89");
}

TEST(SystemCommands, TheKeyIsRenewedOnTheFirstRequestOfANewDay) {
  ServerProcess srv;
  srv.SetEnv("VANTOREL_TEST_TODAY", "2031-03-01");
  ASSERT_TRUE(srv.Start()) << srv.Stderr();
  post(srv, {{"command", "set"}, {"passwd", "pw"}});
  auto cookies = SetCookies(post(srv, {{"command", "login"}, {"passwd", "pw"}, {"user", "u"}, {"email", "e"}}));
  ASSERT_EQ(cookies.size(), 2u);
  const std::string day1 = join(cookies);

  auto same = getG(srv, day1);
  EXPECT_EQ(same->status, 200);
  EXPECT_TRUE(SetCookies(same).empty()) << "no renewal on the day of registration";

  srv.Stop();
  srv.SetEnv("VANTOREL_TEST_TODAY", "2031-03-02");
  ASSERT_TRUE(srv.Start()) << srv.Stderr();
  auto next = getG(srv, day1);
  EXPECT_EQ(next->status, 200);
  auto renewed = SetCookies(next);
  ASSERT_EQ(renewed.size(), 1u);
  EXPECT_TRUE(std::regex_match(renewed[0], std::regex("userkey=[0-9a-f]{32}")));
  EXPECT_NE(renewed[0], cookies[1]);
  EXPECT_EQ(getG(srv, day1)->status, 403) << "the old key is no longer accepted";
  const std::string day2 = cookies[0] + "; " + renewed[0];
  auto again = getG(srv, day2);
  EXPECT_EQ(again->status, 200);
  EXPECT_TRUE(SetCookies(again).empty());

  // The renewal was written: after a restart on the same day the new key holds.
  srv.Stop();
  ASSERT_TRUE(srv.Start());
  EXPECT_EQ(getG(srv, day2)->status, 200);
  EXPECT_EQ(getG(srv, day1)->status, 403);
}

}  // namespace
}  // namespace vantorel
