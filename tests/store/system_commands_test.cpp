// The /s commands with their exact replies.
#include <gtest/gtest.h>

#include "store/system_commands.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

using testing_util::TempRoot;

// Runs commands through SystemCommand against a fresh UserMgr and compares status, body and
// cookies exactly. SetUp makes the registry usable in a fixed order: root directory, load, then
// the setup code that run passes along with each command. State builds up within a test, since a
// successful "set" changes what later commands answer, so the calls cannot be reordered.
class SystemCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr_.SetPasswordIterationsForTest(1000);
    ASSERT_EQ(mgr_.SetRootDir(root_.path()), "");
    ASSERT_EQ(mgr_.LoadFromFile(), "");
    ASSERT_EQ(mgr_.PrepareSetupCode(code_), "");
  }
  // Every command carries the right setup code, which only "set" reads.
  CommandReply run(const std::string& command, const std::string& passwd, const std::string& user = "",
                   const std::string& email = "") {
    return SystemCommand(mgr_, {command, passwd, user, email, code_});
  }

  TempRoot root_;
  UserMgr mgr_;
  std::string code_;
};

struct Expect {
  int status;
  std::string body;
};

void ExpectReply(const CommandReply& r, const Expect& e, const std::string& what) {
  EXPECT_EQ(r.status, e.status) << what;
  EXPECT_EQ(r.body, e.body) << what;
}

// A wrong password and a password not yet set look the same to the caller: check gives 200 with
// result 1, login gives 500. A refused "set" must leave the registry as it was; the one that
// succeeds right after the empty password shows this.
TEST_F(SystemCommands, BeforeAndAfterTheSystemPasswordIsSet) {
  ExpectReply(run("check", "pw"), {200, R"({"result":1})"}, "check before set");
  ExpectReply(run("login", "pw", "u", "e"), {500, ""}, "login before set");
  ExpectReply(run("set", ""), {503, ""}, "set without password");
  ExpectReply(run("set", "pw"), {200, R"({"result":0})"}, "first set");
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

TEST_F(SystemCommands, SetNeedsTheSetupCodeAndAnswersInTheReadersLanguage) {
  struct Case {
    std::string code;
    bool chinese;
    std::string body;
  } cases[] = {
      {"", false,
       R"({"result":1,"message":"Enter the setup code: the server printed it when it started, and it is kept in the )"
       R"(file conf/setup-code in the server's data folder."})"},
      {"", true, R"({"result":1,"message":"请输入设置码：服务器启动时输出了它，它也保存在数据目录的 conf/setup-code 文件中"})"},
      {"WRONGCODE2", false,
       R"({"result":1,"message":"Wrong setup code: enter the code the server printed at its latest start, also kept )"
       R"(in the file conf/setup-code in the server's data folder."})"},
  };
  // Every row is refused with status 200 and a message, and leaves the system uninitialized, so
  // the rows are independent and the right code still works after them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + (c.chinese ? ", Chinese" : ""));
    CommandReply r = SystemCommand(mgr_, {"set", "pw", "", "", c.code, c.chinese});
    ExpectReply(r, {200, c.body}, "refused");
    EXPECT_FALSE(mgr_.IsSystemInitialized());
  }
  // A missing password, like a password already set, is answered with 503 before the code counts:
  // the wrong code brings no message in either case.
  ExpectReply(SystemCommand(mgr_, {"set", "", "", "", "WRONGCODE2"}), {503, ""}, "no password: as before");
  ExpectReply(run("set", "pw"), {200, R"({"result":0})"}, "right code");
  ExpectReply(SystemCommand(mgr_, {"set", "pw", "", "", "WRONGCODE2"}), {503, ""}, "set already: as before");
}

TEST_F(SystemCommands, LoginRegistersTheEncodedNameAndSetsBothCookies) {
  run("set", "pw");
  CommandReply first = run("login", "pw", "a b", "me@x.org");
  ExpectReply(first, {200, R"({"result":0})"}, "login");
  ASSERT_EQ(first.cookies.size(), 2u);
  EXPECT_EQ(first.cookies[0], (CookieToSet{"userid", "1"}));
  EXPECT_EQ(first.cookies[1].first, "userkey");
  auto user = mgr_.GetUser(1);
  ASSERT_TRUE(user);
  // Names and emails are stored query-escaped: the space becomes +, and @ becomes %40.
  EXPECT_EQ(user->Name, "a+b");
  EXPECT_EQ(user->Email, "me%40x.org");
  EXPECT_EQ(first.cookies[1].second, user->Key);

  // Only the name has to be unique; a different email does not help. The refused login uses up no
  // id, as the next user gets 2.
  CommandReply dup = run("login", "pw", "a b", "other");
  ExpectReply(dup, {200, R"({"result":1, "message":"用户名已经存在"})"}, "same name");
  EXPECT_TRUE(dup.cookies.empty());
  // "a+b" is stored as a%2Bb: a different name.
  CommandReply plus = run("login", "pw", "a+b", "other");
  ExpectReply(plus, {200, R"({"result":0})"}, "plus sign");
  EXPECT_EQ(mgr_.GetUser(2)->Name, "a%2Bb");
}

}  // namespace
}  // namespace vantorel
