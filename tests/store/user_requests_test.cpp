// The /s commands with their exact replies, and the login filter.
#include <gtest/gtest.h>

#include <ctime>

#include "store/user_requests.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

using testing_util::TempRoot;

// Drives the /s commands and the login filter against a user manager on a temporary directory,
// comparing status, body and cookies exactly. Each test gets a fresh fixture, so it starts with no
// system password and must run "set" before a login can succeed. Members are destroyed in reverse
// order, so root_ and now_ must stay declared before mgr_, which works in that directory and reads
// that time.
class SystemCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr_.SetPasswordIterationsForTest(1000);
    // The lambda reads now_ at each call, so a test moves the manager's time just by changing
    // now_.
    mgr_.SetClockForTest([this] { return now_; });
    ASSERT_EQ(mgr_.SetRootDir(root_.path()), "");
    ASSERT_EQ(mgr_.LoadFromFile(), "");
  }
  CommandReply run(const std::string& command, const std::string& passwd, const std::string& user = "",
                   const std::string& email = "") {
    return SystemCommand(mgr_, {command, passwd, user, email});
  }

  TempRoot root_;
  TimePoint now_ = std::chrono::system_clock::now();
  UserMgr mgr_;
};

struct Expect {
  int status;
  std::string body;
};

// Cookies are not compared here; tests that care about them check them separately.
void ExpectReply(const CommandReply& r, const Expect& e, const std::string& what) {
  EXPECT_EQ(r.status, e.status) << what;
  EXPECT_EQ(r.body, e.body) << what;
}

TEST_F(SystemCommands, BeforeAndAfterTheSystemPasswordIsSet) {
  ExpectReply(run("check", "pw"), {200, R"({"result":1})"}, "check before set");
  ExpectReply(run("login", "pw", "u", "e"), {500, ""}, "login before set");
  ExpectReply(run("set", ""), {503, ""}, "set without password");
  ExpectReply(run("set", "pw"), {200, R"({"result":0})"}, "first set");
  // The refused second "set" leaves the first password in force, as the checks below rely on.
  ExpectReply(run("set", "pw"), {503, ""}, "second set");
  ExpectReply(run("check", "pw"), {200, R"({"result":0})"}, "right password");
  ExpectReply(run("check", "PW"), {200, R"({"result":1})"}, "wrong password");
  ExpectReply(run("login", "PW", "u", "e"), {500, ""}, "login, wrong password");
  ExpectReply(run("login", "pw", "", "e"), {500, ""}, "login without user");
  ExpectReply(run("login", "pw", "u", ""), {500, ""}, "login without email");
  ExpectReply(run("other", "pw"), {503, ""}, "unknown command");
  ExpectReply(run("", "pw"), {503, ""}, "no command");
  EXPECT_TRUE(run("check", "PW").cookies.empty());
}

TEST_F(SystemCommands, LoginRegistersTheEncodedNameAndSetsBothCookies) {
  run("set", "pw");
  CommandReply first = run("login", "pw", "a b", "me@x.org");
  ExpectReply(first, {200, R"({"result":0})"}, "login");
  // A fatal check, because the lines below index both cookies.
  ASSERT_EQ(first.cookies.size(), 2u);
  EXPECT_EQ(first.cookies[0], (CookieToSet{"userid", "1"}));
  EXPECT_EQ(first.cookies[1].first, "userkey");
  auto user = mgr_.GetUser(1);
  ASSERT_TRUE(user);
  // The name is stored form-encoded: the space becomes "+", and "@" in the email becomes "%40".
  EXPECT_EQ(user->Name, "a+b");
  EXPECT_EQ(user->Email, "me%40x.org");
  EXPECT_EQ(first.cookies[1].second, user->Key);

  CommandReply dup = run("login", "pw", "a b", "other");
  ExpectReply(dup, {200, R"({"result":1, "message":"用户名已经存在"})"}, "same name");
  EXPECT_TRUE(dup.cookies.empty());
  // "a+b" is stored as a%2Bb: a different name.
  CommandReply plus = run("login", "pw", "a+b", "other");
  ExpectReply(plus, {200, R"({"result":0})"}, "plus sign");
  // Id 2 also shows that the refused duplicate used up no id.
  EXPECT_EQ(mgr_.GetUser(2)->Name, "a%2Bb");
}

TEST_F(SystemCommands, LoginFilter) {
  // Must come before "set": 400 is the answer while no system password exists.
  EXPECT_EQ(LoginFilter(mgr_, "", "").status, 400);
  run("set", "pw");
  CommandReply login = run("login", "pw", "ann", "e");
  std::string key = login.cookies[1].second;

  struct Case {
    std::string id, key;
    int status;
  } cases[] = {
      {"", "", 403}, {"1", "", 403}, {"1", "bad", 403}, {"2", key, 403}, {"x1", key, 403}, {"0", key, 403},
      {"1", key, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LoginFilter(mgr_, c.id, c.key).status, c.status) << c.id << " " << c.key;

  LoginDecision ok = LoginFilter(mgr_, "1", key);
  EXPECT_TRUE(ok.cookies.empty());
  EXPECT_EQ(ok.userId, 1);
  EXPECT_EQ(ok.userName, "ann");

  // After a day the old key still works once, but that call replaces it: repeating it gives 403,
  // and only the new key passes.
  now_ += std::chrono::hours(24);
  LoginDecision renewed = LoginFilter(mgr_, "1", key);
  EXPECT_EQ(renewed.status, 0);
  ASSERT_EQ(renewed.cookies.size(), 1u);
  EXPECT_EQ(renewed.cookies[0].first, "userkey");
  EXPECT_NE(renewed.cookies[0].second, key);
  EXPECT_EQ(LoginFilter(mgr_, "1", key).status, 403);
  EXPECT_EQ(LoginFilter(mgr_, "1", renewed.cookies[0].second).status, 0);
}

// The whole text must be a number: "12a" gives 0, not 12, and twenty nines exceed int64_t and give
// 0 rather than the maximum.
TEST(RequestParams, DecimalOrZero) {
  struct Case {
    const char* in;
    int64_t out;
  } cases[] = {{"", 0}, {"12", 12}, {"+7", 7}, {"-3", -3}, {"12a", 0}, {" 1", 0}, {"0x10", 0},
               {"99999999999999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseDecimalOrZero(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vantorel
