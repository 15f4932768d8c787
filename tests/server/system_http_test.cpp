// The system commands at /s and the login filter on the real server: the
// first password with its setup code, registration with its cookies, the
// 400/403 answers of the model endpoints, and the daily key renewal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "server/session.h"

namespace vantorel {
namespace {

using testing::ServerProcess;
using testing::SetCookies;

// Each call takes its own client and sends no cookies, so what the server answers depends on the
// form and on its own state, not on an earlier reply.
httplib::Result post(const ServerProcess& srv, httplib::Params form) { return srv.Client().Post("/s", form); }

// The login filter's probe: in these tests /g answers 400 while no system password is set, 403 to
// a visitor who isn't logged in and 200 to one who is. An empty string sends no Cookie header at
// all.
httplib::Result getG(const ServerProcess& srv, const std::string& cookies) {
  auto cli = srv.Client();
  if (!cookies.empty()) cli.set_default_headers({{"Cookie", cookies}});
  return cli.Get("/g");
}

// Turns "userid=1" and "userkey=..." into "userid=1; userkey=...", the form a Cookie header takes.
// An empty list gives an empty string, which getG takes as no cookies.
std::string join(const std::vector<std::string>& cookies) {
  std::string out;
  for (const auto& c : cookies) out += (out.empty() ? "" : "; ") + c;
  return out;
}

// The steps share one server and run in table order: those above "set" need a server without a
// password, those below it need "pw" in place. "set again" carries no code and still gets 503, so
// an existing password is noticed before a missing code.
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
      {"set without password", {{"command", "set"}, {"passwd", ""}, {"code", srv.SetupCode()}}, 503, ""},
      {"set", {{"command", "set"}, {"passwd", "pw"}, {"code", srv.SetupCode()}}, 200, R"({"result":0})"},
      {"set again", {{"command", "set"}, {"passwd", "other"}}, 503, ""},
      {"check wrong", {{"command", "check"}, {"passwd", "PW"}}, 200, R"({"result":1})"},
      {"check right", {{"command", "check"}, {"passwd", "pw"}}, 200, R"({"result":0})"},
      {"login wrong password", {{"command", "login"}, {"passwd", "x"}, {"user", "u"}, {"email", "e"}}, 500, ""},
      {"login without name", {{"command", "login"}, {"passwd", "pw"}, {"user", ""}, {"email", "e"}}, 500, ""},
      {"login without e-mail", {{"command", "login"}, {"passwd", "pw"}, {"user", "u"}}, 500, ""},
      {"unknown command", {{"command", "reset"}, {"passwd", "pw"}}, 503, ""},
      {"no command", {}, 503, ""},
  };
  // Has to come before the loop, since the "set" step turns this answer into 403.
  EXPECT_EQ(getG(srv, "")->status, 400);  // no system password yet
  for (const auto& s : before) {
    SCOPED_TRACE(s.what);
    auto res = post(srv, s.form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, s.status);
    EXPECT_EQ(res->body, s.body);
    // Holds for the successful set and check too: knowing the password is not yet a login.
    EXPECT_TRUE(SetCookies(res).empty());
  }
  EXPECT_EQ(getG(srv, "")->status, 403);  // set, but nobody has logged in

  // The refused logins above used up no id, so this first good one gets userid 1.
  auto res = post(srv, {{"command", "login"}, {"passwd", "pw"}, {"user", "a b"}, {"email", "a@b"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"result":0})");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  auto cookies = SetCookies(res);
  // An assertion that ends the test, because both entries are indexed below.
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0], "userid=1");
  EXPECT_TRUE(std::regex_match(cookies[1], std::regex("userkey=[0-9a-f]{32}"))) << cookies[1];
  // Without an index this reads the first Set-Cookie header, the userid one. The raw header is
  // needed because SetCookies yields just name=value. Max-Age is in seconds: 365 days of 86400
  // make 31536000.
  EXPECT_TRUE(res->get_header_value("Set-Cookie").ends_with("; Max-Age=31536000; Path=/; HttpOnly; SameSite=Lax"));

  auto list = getG(srv, join(cookies));
  EXPECT_EQ(list->status, 200);
  EXPECT_EQ(list->body, "[]");
  // Wrong key, wrong id, no key: refused.
  for (const std::string& bad : {"userid=1; userkey=" + std::string(32, '0'), "userid=2; " + cookies[1], cookies[1]}) {
    SCOPED_TRACE(bad);
    // The second case pairs user 1's real key with another id, and the third sends the userkey
    // without any userid. A key counts only together with its own id.
    EXPECT_EQ(getG(srv, bad)->status, 403);
  }
}

// Both passes use the same server, so the one without a password has to run first; the second then
// sets it.
TEST(SystemCommands, LogoutExpiresBothCookies) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  // Before and after a password is set, with or without cookies: the answer is the same.
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered ? "registered" : "before set");
    std::string cookies;
    if (registered) {
      post(srv, {{"command", "set"}, {"passwd", "pw"}, {"code", srv.SetupCode()}});
      cookies = join(SetCookies(post(srv, {{"command", "login"}, {"passwd", "pw"}, {"user", "u"}, {"email", "e@x.org"}})));
      ASSERT_EQ(getG(srv, cookies)->status, 200);
    }
    // Built by hand because post() cannot send cookies.
    auto cli = srv.Client();
    if (!cookies.empty()) cli.set_default_headers({{"Cookie", cookies}});
    auto res = cli.Post("/s", httplib::Params{{"command", "logout"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"({"result":0})");
    ASSERT_EQ(res->get_header_value_count("Set-Cookie"), 2u);
    for (size_t i = 0; i < 2; ++i) {
      std::string line = res->get_header_value("Set-Cookie", i);
      EXPECT_TRUE(line.starts_with(i == 0 ? "userid=;" : "userkey=;")) << line;
      // Searched for rather than matched at the end, so further attributes may follow.
      EXPECT_NE(line.find("; Expires=Thu, 01 Jan 1970 00:00:00 UTC; Max-Age=0; Path=/; HttpOnly"), std::string::npos)
          << line;
    }
  }
}

TEST(SystemCommands, NamesAreStoredFormEncodedAndUnique) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  post(srv, {{"command", "set"}, {"passwd", "pw"}, {"code", srv.SetupCode()}});
  // The e-mail is the same in every call, so the refusal below can only come from the name.
  auto login = [&](const std::string& user) {
    return post(srv, {{"command", "login"}, {"passwd", "pw"}, {"user", user}, {"email", "m@x"}})->body;
  };
  EXPECT_EQ(login("a b"), R"({"result":0})");
  // "a b" is stored as "a+b", so the second try meets an existing name. Were names stored
  // unencoded in one place and encoded in another, the next login could collide with it.
  EXPECT_EQ(login("a b"), R"({"result":1, "message":"用户名已经存在"})");
  EXPECT_EQ(login("a+b"), R"({"result":0})");  // stored as a%2Bb, not a+b

  // The uploader's stored name shows in the history.
  testing::Session s(srv, "张 三");
  int64_t id = s.UploadAndWait("t.pdm", testing::Fixture("store/two_tables.pdm"), "m", "1");
  // Each Chinese character becomes its three UTF-8 bytes in percent form, and the space between
  // them a plus sign.
  EXPECT_EQ(s.Json("/g?dealseq=-1&fileid=" + std::to_string(id))[0]["user"], "%E5%BC%A0+%E4%B8%89");
}

TEST(SystemCommands, TheKeyIsRenewedOnTheFirstRequestOfANewDay) {
  ServerProcess srv;
  // Set before Start, because a process gets its environment when it is launched. Moving to the
  // next day therefore takes a stop, a new value and another start.
  srv.SetEnv("VANTOREL_TEST_TODAY", "2031-03-01");
  ASSERT_TRUE(srv.Start()) << srv.Stderr();
  post(srv, {{"command", "set"}, {"passwd", "pw"}, {"code", srv.SetupCode()}});
  auto cookies = SetCookies(post(srv, {{"command", "login"}, {"passwd", "pw"}, {"user", "u"}, {"email", "e"}}));
  ASSERT_EQ(cookies.size(), 2u);
  const std::string day1 = join(cookies);

  auto same = getG(srv, day1);
  EXPECT_EQ(same->status, 200);
  EXPECT_TRUE(SetCookies(same).empty()) << "no renewal on the day of registration";

  srv.Stop();
  srv.SetEnv("VANTOREL_TEST_TODAY", "2031-03-02");
  ASSERT_TRUE(srv.Start()) << srv.Stderr();
  // Yesterday's key is accepted this once, and the same answer carries its replacement.
  auto next = getG(srv, day1);
  EXPECT_EQ(next->status, 200);
  auto renewed = SetCookies(next);
  // Only the userkey is sent again. The userid stays, which is why day2 joins the old id with the
  // new key.
  ASSERT_EQ(renewed.size(), 1u);
  EXPECT_TRUE(std::regex_match(renewed[0], std::regex("userkey=[0-9a-f]{32}")));
  EXPECT_NE(renewed[0], cookies[1]);
  EXPECT_EQ(getG(srv, day1)->status, 403) << "the old key is no longer accepted";
  const std::string day2 = cookies[0] + "; " + renewed[0];
  auto again = getG(srv, day2);
  EXPECT_EQ(again->status, 200);
  // One renewal a day: the second request on the new day leaves the key alone.
  EXPECT_TRUE(SetCookies(again).empty());

  // The renewal was written: after a restart on the same day the new key holds.
  srv.Stop();
  ASSERT_TRUE(srv.Start());
  EXPECT_EQ(getG(srv, day2)->status, 200);
  EXPECT_EQ(getG(srv, day1)->status, 403);
}

// Compared with the whole response body, so any change to the server's wording has to be made here
// too.
const char* const kMissingCode =
    R"({"result":1,"message":"Enter the setup code: the server printed it when it started, and it is kept in the file )"
    R"(conf/setup-code in the server's data folder."})";
// Expected when the request has no Accept-Language header; a reader who prefers zh-CN gets the
// Chinese text below.
const char* const kWrongCode =
    R"({"result":1,"message":"Wrong setup code: enter the code the server printed at its latest start, also kept in )"
    R"(the file conf/setup-code in the server's data folder."})";
const char* const kWrongCodeChinese =
    R"({"result":1,"message":"设置码不正确：请输入服务器最近一次启动时输出的设置码，它也保存在数据目录的 conf/setup-code 文件中"})";

// The code as people may type it: lower case, grouped with a hyphen or a space.
std::string typedLoosely(std::string code) {
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (auto& ch : code) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // "ABCD2345EF" becomes "abcd- 2345ef", with both separators at once. The code must have at least
  // four characters, or substr throws.
  return code.substr(0, 4) + "- " + code.substr(4);
}

TEST(SetupCode, OnlyTheRightCodeSetsTheFirstPassword) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  const std::string code = srv.SetupCode();
  ASSERT_TRUE(std::regex_match(code, std::regex("[23456789ABCDEFGHJKLMNPQRSTUVWXYZ]{10}"))) << code;
  struct stat st {};
  ASSERT_EQ(::stat((srv.root() / "conf/setup-code").c_str(), &st), 0);
  // The mask drops the file type bits; what is left must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Printed after the start line, in both languages, with where the file is.
  auto lines = srv.StdoutLines();
  ASSERT_EQ(lines.size(), 4u) << srv.Stdout();
  EXPECT_TRUE(lines[1].starts_with("开始通过端口：")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("设置码: " + code + " ")) << lines[2];
  EXPECT_EQ(lines[3], "setup code: " + code + " (needed to set the system password; also kept in " +
                          (srv.root() / "conf/setup-code").string() + ")");

  std::string otherCode = code;
  // Gives a well-formed code that is sure to be wrong: a leading 2 becomes 3, anything else
  // becomes 2.
  otherCode[0] = code[0] == '2' ? '3' : '2';
  struct Case {
    const char* what;
    httplib::Params form;
    httplib::Headers headers;
    const char* body;
  } refused[] = {
      {"no code", {{"command", "set"}, {"passwd", "pw"}}, {}, kMissingCode},
      {"an empty code", {{"command", "set"}, {"passwd", "pw"}, {"code", ""}}, {}, kMissingCode},
      {"a wrong code", {{"command", "set"}, {"passwd", "pw"}, {"code", otherCode}}, {}, kWrongCode},
      {"a wrong code, Chinese reader",
       {{"command", "set"}, {"passwd", "pw"}, {"code", otherCode}},
       {{"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"}},
       kWrongCodeChinese},
      {"the code with a character more", {{"command", "set"}, {"passwd", "pw"}, {"code", code + "2"}}, {}, kWrongCode},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    auto res = srv.Client().Post("/s", c.headers, c.form);
    ASSERT_TRUE(res);
    // A refused code is not an HTTP error: the status stays 200 and the body's result of 1 with
    // its message tells the reader.
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, c.body);
  }
  EXPECT_EQ(getG(srv, "")->status, 400) << "still not set";

  // The refusals above did not use up the code; it still works, whatever its case and separators.
  auto set = post(srv, {{"command", "set"}, {"passwd", "pw"}, {"code", typedLoosely(code)}});
  ASSERT_TRUE(set);
  EXPECT_EQ(set->body, R"({"result":0})");
  EXPECT_FALSE(std::filesystem::exists(srv.root() / "conf/setup-code")) << "the code is retired";
  // Even the right code now gets 503, and the check after it shows that "pw" is still the
  // password.
  EXPECT_EQ(post(srv, {{"command", "set"}, {"passwd", "other"}, {"code", code}})->status, 503);
  EXPECT_EQ(post(srv, {{"command", "check"}, {"passwd", "pw"}})->body, R"({"result":0})");

  // Once set, a restart makes no code and prints none.
  srv.Stop();
  ASSERT_TRUE(srv.Start());
  EXPECT_EQ(srv.SetupCode(), "");
  // Stdout keeps the output of both runs. The inner find locates the first run's line, and the
  // outer one, starting a character later, must find no second.
  EXPECT_EQ(srv.Stdout().find("setup code:", srv.Stdout().find("setup code:") + 1), std::string::npos);
}

TEST(SetupCode, EachStartBeforeTheFirstPasswordMakesANewCode) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  const std::string first = srv.SetupCode();
  srv.Stop();
  ASSERT_TRUE(srv.Start());
  const std::string second = srv.SetupCode();
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  // The earlier start's code is refused as wrong, and that refusal does not stop the current code
  // from working next.
  EXPECT_EQ(post(srv, {{"command", "set"}, {"passwd", "pw"}, {"code", first}})->body, kWrongCode);
  EXPECT_EQ(post(srv, {{"command", "set"}, {"passwd", "pw"}, {"code", second}})->body, R"({"result":0})");
}

TEST(SetupCode, AnUnattendedStartSetsThePasswordWithoutACode) {
  // The second case sets both sources, so it passes only if the option's file wins over
  // VANTOREL_PASSWORD. The contents ending in a line break pass only if that ending is dropped.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    std::string fileContent;  // written to pw.txt when not empty
    bool option;              // -password-file pw.txt on the command line
  } cases[] = {
      {"from VANTOREL_PASSWORD", {{"VANTOREL_PASSWORD", "pw"}}, "", false},
      {"from the file named by the option", {{"VANTOREL_PASSWORD", "not this"}}, "pw\r\n", true},
      {"from the file named by VANTOREL_PASSWORD_FILE", {}, "pw\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServerProcess srv;
    for (const auto& [name, value] : c.env) srv.SetEnv(name, value);
    const std::string file = (srv.root() / "pw.txt").string();
    if (!c.fileContent.empty()) {
      srv.WriteFile("pw.txt", c.fileContent);
      // The path lies in this server's own root, so it cannot stand in the table's env.
      if (!c.option) srv.SetEnv("VANTOREL_PASSWORD_FILE", file);
    }
    const int port = testing::FreePort();
    srv.SetPort(port);
    std::vector<std::string> args{"-p", std::to_string(port)};
    if (c.option) args.insert(args.end(), {"-password-file", file});
    srv.Spawn(args);
    ASSERT_TRUE(srv.WaitUntilServing()) << srv.Stdout() << srv.Stderr();
    // With a password supplied there is no code to read, and none is printed.
    EXPECT_EQ(srv.SetupCode(), "");
    EXPECT_EQ(srv.Stdout().find("setup code"), std::string::npos) << srv.Stdout();
    EXPECT_EQ(post(srv, {{"command", "check"}, {"passwd", "pw"}})->body, R"({"result":0})");
    // The password is already in place, so a set gets 503 instead of the message about a missing
    // code.
    EXPECT_EQ(post(srv, {{"command", "set"}, {"passwd", "pw"}})->status, 503);
  }
}

TEST(SetupCode, AnEmptyOrMissingPasswordFileStopsTheStart) {
  for (bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "empty file" : "no such file");
    ServerProcess srv;
    // A file holding nothing but a line break counts as empty.
    if (exists) srv.WriteFile("pw.txt", "\n");
    srv.Spawn({"-p", std::to_string(testing::FreePort()), "-password-file", (srv.root() / "pw.txt").string()});
    // The exit status is 0 on this failure as well, so the reason has to be read from the last
    // line printed.
    EXPECT_EQ(srv.WaitForExit(), 0);
    auto lines = srv.StdoutLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("程序运行遇到错误6：")) << srv.Stdout();
    EXPECT_FALSE(std::filesystem::exists(srv.root() / "conf/system.file"));
  }
}

}  // namespace
}  // namespace vantorel
