// Running the server as an installed service: the settings given as options
// or environment variables and their precedence, the health answer, and
// the access log.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "server/server_process.h"
#include "server/session.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using testing::ServerProcess;
using testing::Session;
using testing::TempDir;

// These tests run the real server as a child process, configure it through command-line options
// and VANTOREL_ environment variables, and judge it by its HTTP answers, output, exit status and
// the folders it makes. Most build a fresh ServerProcess per table row, so no setting or stored
// data carries over. A port has to be set on the harness before its arguments are built, because
// the same number goes into `-p` and into the client that polls for an answer.
std::vector<std::string> withPort(const ServerProcess& srv, std::vector<std::string> args) {
  args.insert(args.begin(), {"-p", std::to_string(srv.port())});
  return args;
}

// A missing folder gives false rather than an exception, so a wrong location shows as a failed
// expectation.
bool hasDataFolders(const fs::path& dir) {
  return fs::is_directory(dir / "upload") && fs::is_directory(dir / "data") && fs::is_directory(dir / "conf");
}

TEST(Operations, DataFolderFromTheOptionOrTheVariableTheOptionWinning) {
  struct Case {
    bool option, variable;
    const char* expectedIn;  // "option", "variable" or "beside"
  } cases[] = {
      {true, false, "option"},
      {false, true, "variable"},
      {true, true, "option"},
      {false, false, "beside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedIn + std::string(c.option ? " +option" : "") + (c.variable ? " +variable" : ""));
    ServerProcess srv;
    TempDir other;
    // Neither folder exists yet, and by-option lacks its parent too, so the server has to create
    // the whole path.
    const fs::path byOption = other.path() / "by-option/nested", byVariable = other.path() / "by-variable";
    std::vector<std::string> args;
    if (c.option) args = {"--data", byOption.string()};
    if (c.variable) srv.SetEnv("VANTOREL_DATA", byVariable.string());
    // Session logs in with "pw" by default. It looks for a setup code only under srv.root(), which
    // is not the data folder in the first three cases.
    srv.SetEnv("VANTOREL_PASSWORD", "pw");
    srv.SetPort(testing::FreePort());
    ASSERT_TRUE(srv.Start(withPort(srv, args))) << srv.Stdout() << srv.Stderr();
    const fs::path expected = std::string(c.expectedIn) == "option"     ? byOption
                              : std::string(c.expectedIn) == "variable" ? byVariable
                                                                        : srv.root();
    EXPECT_TRUE(hasDataFolders(expected));
    // The folders not chosen must stay untouched; for {true, true} that means no conf in
    // by-variable or beside the executable.
    for (const fs::path& p : {byOption, byVariable, srv.root()})
      if (p != expected) {
        EXPECT_FALSE(fs::exists(p / "conf")) << p;
      }
    // What is stored there is what a restart reads.
    Session user(srv);
    user.UploadAndWait("m.pdm", testing::Fixture("store/two_tables.pdm"), "M", "1");
    srv.Stop();
    ASSERT_TRUE(srv.Start(withPort(srv, args))) << srv.Stdout();
    // The cookies from before the restart are sent again, so the login has to survive along with
    // the one model.
    EXPECT_EQ(user.Json("/g").size(), 1u);
    // `other` is destroyed before `srv`, so the server is stopped here, while its data folder
    // still exists.
    srv.Stop();
  }
}

TEST(Operations, ADataFolderThatIsAFileStopsTheStart) {
  ServerProcess srv;
  srv.WriteFile("elsewhere", "a file");
  // Spawn, not Start: the process is expected to end, not to answer.
  srv.Spawn({"-p", std::to_string(testing::FreePort()), "--data", (srv.root() / "elsewhere").string()});
  EXPECT_EQ(srv.WaitForExit(), 0);
  EXPECT_EQ(srv.StdoutLines(),
            std::vector<std::string>{"程序运行遇到错误1： " + (srv.root() / "elsewhere").string() + "是文件不是目录"});
}

TEST(Operations, ListenAddressFromTheOptionOrTheVariable) {
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    bool serves;
  } cases[] = {
      {{"--listen", "127.0.0.1"}, nullptr, true},
      {{"--listen=[::1]"}, "127.0.0.1", false},   // the option wins; the test reaches 127.0.0.1
      {{}, "127.0.0.1", true},
      {{"--listen", "127.0.0.1"}, "192.0.2.1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.variable ? c.variable : ""));
    ServerProcess srv;
    srv.SetPort(testing::FreePort());
    if (c.variable) srv.SetEnv("VANTOREL_LISTEN", c.variable);
    srv.Spawn(withPort(srv, c.args));
    if (c.serves) {
      EXPECT_TRUE(srv.WaitUntilServing()) << srv.Stdout();
    } else {
      // A server listening elsewhere keeps this polling to the limit, so 2 seconds replace the
      // default 20.
      EXPECT_FALSE(srv.WaitUntilServing(std::chrono::seconds(2)));
    }
    srv.Stop();
  }
}

TEST(Operations, AnAddressOfAnotherHostIsReportedAndEndsTheStart) {
  ServerProcess srv;
  srv.Spawn({"-p", std::to_string(testing::FreePort()), "--listen", "192.0.2.1"});
  EXPECT_EQ(srv.WaitForExit(), 0);
  std::string out = srv.Stdout();
  EXPECT_NE(out.find("cannot listen on this address): 192.0.2.1 port"), std::string::npos) << out;
}

TEST(Operations, UploadLimitFromTheOptionOrTheVariableTheOptionWinning) {
  // A 1.5 MiB file against limits of 1 MiB and 2 MiB.
  const std::string file = testing::Fixture("store/two_tables.pdm") + std::string(3 << 19, ' ');
  // "1M", "1048576" and "1024K" all mean 1048576 bytes, below the file's 1572864 or more; "2m" is
  // 2097152 and lets it through.
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    bool refused;
  } cases[] = {
      {{"--upload-limit", "1M"}, nullptr, true},
      {{}, "1048576", true},
      {{"--upload-limit=2m"}, "1M", false},
      {{"--upload-limit", "1024K"}, "2G", true},
      {{}, "lots", false},  // not a size: reported, the default holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.variable ? c.variable : ""));
    ServerProcess srv;
    srv.SetPort(testing::FreePort());
    if (c.variable) srv.SetEnv("VANTOREL_UPLOAD_LIMIT", c.variable);
    ASSERT_TRUE(srv.Start(withPort(srv, c.args))) << srv.Stderr();
    Session user(srv);
    // Upload records a failure for any status but 200, so a refusal too must arrive as a 200 with
    // the reason in its JSON.
    auto reply = user.Upload("m.pdm", file, "M", "1");
    EXPECT_EQ(reply.dump().find("too large") != std::string::npos, c.refused) << reply.dump();
    if (std::string(c.variable ? c.variable : "") == "lots") {
      EXPECT_NE(srv.Stderr().find("VANTOREL_UPLOAD_LIMIT: invalid value \"lots\""), std::string::npos);
    }
  }
}

TEST(Operations, HealthIsOkWithoutALoginAndUnavailableWhenTheDataCannotBeWritten) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  auto ok = srv.Client().Get("/healthz");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, "ok");
  EXPECT_EQ(ok->get_header_value("Cache-Control"), "no-store");
  // Holds only because nothing has been uploaded to this server.
  EXPECT_TRUE(fs::is_empty(srv.root() / "data"));  // the probe leaves nothing behind
  // The data folder taken away (a lost mount): no file can be made there.
  fs::rename(srv.root() / "data", srv.root() / "data-away");
  auto down = srv.Client().Get("/healthz");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 503);
  fs::rename(srv.root() / "data-away", srv.root() / "data");
  // The same process must recover without a restart.
  EXPECT_EQ(srv.Client().Get("/healthz")->status, 200);
}

TEST(Operations, AccessLogLinesCarryTheRequestButNoSecret) {
  for (bool byVariable : {false, true}) {
    SCOPED_TRACE(byVariable ? "variable" : "option");
    ServerProcess srv;
    srv.SetPort(testing::FreePort());
    if (byVariable) srv.SetEnv("VANTOREL_ACCESS_LOG", "1");
    ASSERT_TRUE(srv.Start(withPort(srv, byVariable ? std::vector<std::string>{} : std::vector<std::string>{"--access-log"})));
    Session user(srv, "tester", "s3cret-pw");
    srv.Client().Post("/s?command=check&passwd=s3cret-pw", "", "application/x-www-form-urlencoded");
    user.Get("/g?userkey=abc&passwd=s3cret-pw");
    // A request's line is written once its answer is out.
    std::string out;
    // Waits up to 250 × 20 ms = 5 s for the last request's line, so the searches for secrets below
    // don't pass on a log still empty. The space after "/g" matches only a path logged without its
    // query.
    for (int i = 0; i < 250 && (out = srv.Stdout()).find("GET /g ") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(out.find("s3cret-pw"), std::string::npos) << out;
    EXPECT_EQ(out.find("userkey"), std::string::npos) << out;
    // time, client, method, path, status, bytes, milliseconds, user
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z access 127\.0\.0\.1 (\S+) (\S+) (\d{3}) (\d+) \d+\.\dms user=(\S+))");
    std::vector<std::string> seen;
    for (const auto& l : srv.StdoutLines()) {
      std::smatch m;
      // Group 4, the byte count, is left out because it varies; lines of any other form are
      // skipped.
      if (std::regex_match(l, m, line)) seen.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str() + " " + m[5].str());
    }
    // Skips the 7 characters of "userid=" and takes one, so the id must be a single digit.
    const std::string id = user.cookies().substr(user.cookies().find("userid=") + 7, 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "POST /s 200 -"), seen.end()) << out;
    EXPECT_NE(std::find(seen.begin(), seen.end(), "GET /g 200 " + id), seen.end()) << out;
    // This request comes from WaitUntilServing, which polls /jq.js without cookies, hence the user
    // "-".
    EXPECT_NE(std::find(seen.begin(), seen.end(), "GET /jq.js 200 -"), seen.end()) << out;
  }
}

// The harness passes on the test's own environment, so VANTOREL_ACCESS_LOG must not be set there.
TEST(Operations, NoAccessLogUnlessAskedFor) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  srv.Client().Get("/healthz");
  EXPECT_EQ(srv.Stdout().find(" access "), std::string::npos);
}

}  // namespace
}  // namespace vantorel
