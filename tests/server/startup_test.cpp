// The process as a whole: command line, usage lines, data directories,
// start-up errors and the start line, on the real executable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "server/server_process.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using testing::ServerProcess;

std::vector<std::string> usageLines(const std::string& program) {
  return {"请使用\" " + program + " -p 端口\" 运行程序，然后使用浏览器http访问",
          "建议使用nohup方式运行:nohup " + program + " -p 端口 > r.log 2>&1 &"};
}

std::string startLine(int port) { return "开始通过端口： " + std::to_string(port) + " 对外服务，请通过浏览器访问"; }

// The lines of a start with no system password set yet: then come the
// setup code's two lines.
std::vector<std::string> firstStartLines(int port, const ServerProcess& srv) {
  const std::string code = srv.SetupCode(), where = (srv.root() / "conf/setup-code").string();
  return {"开始初始化数据", startLine(port), "设置码: " + code + " （设置系统密码时需要输入；它也保存在 " + where + " 中）",
          "setup code: " + code + " (needed to set the system password; also kept in " + where + ")"};
}

bool noDataDirs(const ServerProcess& srv) {
  return !fs::exists(srv.root() / "upload") && !fs::exists(srv.root() / "data") && !fs::exists(srv.root() / "conf");
}

TEST(Startup, WithoutAPortPrintsTheUsageAndCreatesNothing) {
  struct Case {
    std::vector<std::string> args;
    bool parserComplains;
  } cases[] = {
      {{}, false},
      {{"-p", "0"}, false},
      {{"-p=0x0"}, false},
      {{"-x", "-p", "8080"}, true},    // parsing stops at the unknown option
      {{"-p", "eighty"}, true},        // not an integer
      {{"-p"}, true},                  // no value
      {{"serve", "-p", "8080"}, false},  // options end at the first other argument
      {{"--", "-p", "8080"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ServerProcess srv;
    srv.Spawn(c.args, "./vantorel");
    EXPECT_EQ(srv.WaitForExit(), 0);
    EXPECT_EQ(srv.StdoutLines(), usageLines("./vantorel"));
    std::string err = srv.Stderr();
    if (c.parserComplains) {
      EXPECT_NE(err.find("-p int"), std::string::npos) << err;  // the option list
      EXPECT_NE(err.find("监听端口"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    EXPECT_TRUE(noDataDirs(srv));
  }
}

TEST(Startup, FirstStartMakesTheDirectoriesAndPrintsTheStartLines) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start()) << srv.Stdout() << srv.Stderr();
  EXPECT_EQ(srv.StdoutLines(), firstStartLines(srv.port(), srv));
  EXPECT_EQ(srv.Stderr(), "");
  for (const char* dir : {"upload", "data", "conf"}) {
    struct stat st {};
    ASSERT_EQ(::stat((srv.root() / dir).c_str(), &st), 0) << dir;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
    EXPECT_EQ(st.st_mode & 0077, 0u) << dir << " is open to others";
  }
  auto res = srv.Client().Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST(Startup, PortFormsAndTrailingFaults) {
  // Every spelling of the option starts the server on the same port; a fault
  // after the port is reported and the start goes on.
  struct Case {
    std::vector<std::string> (*args)(int port);
    bool parserComplains;
  } cases[] = {
      {[](int p) { return std::vector<std::string>{"-p", std::to_string(p)}; }, false},
      {[](int p) { return std::vector<std::string>{"-p=" + std::to_string(p)}; }, false},
      {[](int p) { return std::vector<std::string>{"--p", std::to_string(p)}; }, false},
      {[](int p) {
         char hex[16];
         std::snprintf(hex, sizeof hex, "0x%x", p);
         return std::vector<std::string>{"--p=" + std::string(hex)};
       },
       false},
      {[](int p) {
         char oct[16];
         std::snprintf(oct, sizeof oct, "0%o", p);
         return std::vector<std::string>{"-p", std::string(oct)};
       },
       false},
      {[](int p) { return std::vector<std::string>{"-p", std::to_string(p), "-x"}; }, true},
      {[](int p) { return std::vector<std::string>{"-p", std::to_string(p), "rest", "-x"}; }, false},
  };
  for (const auto& c : cases) {
    ServerProcess srv;
    int port = testing::FreePort();
    auto args = c.args(port);
    SCOPED_TRACE(::testing::PrintToString(args));
    srv.SetPort(port);
    srv.Spawn(args);
    ASSERT_TRUE(srv.WaitUntilServing()) << srv.Stdout() << srv.Stderr();
    EXPECT_EQ(srv.StdoutLines(), firstStartLines(port, srv));
    EXPECT_EQ(srv.Stderr().empty(), !c.parserComplains) << srv.Stderr();
  }
}

TEST(Startup, RootIsTheExecutablesDirectoryMadeAbsolute) {
  // Started from the parent folder through a relative path: the data goes
  // beside the executable, not into the working directory.
  ServerProcess srv;
  int port = testing::FreePort();
  srv.SetPort(port);
  srv.Spawn({"-p", std::to_string(port)}, "root/./vantorel", srv.root().parent_path());
  ASSERT_TRUE(srv.WaitUntilServing()) << srv.Stdout();
  EXPECT_TRUE(fs::is_directory(srv.root() / "upload"));
  EXPECT_TRUE(fs::is_directory(srv.root() / "conf"));
  EXPECT_FALSE(fs::exists(srv.root().parent_path() / "upload"));
  srv.Stop();
}

TEST(Startup, ADataDirectoryThatIsAFileStopsTheStart) {
  struct Case {
    const char* file;
    const char* line;
    bool initialising;  // whether "开始初始化数据" comes first
  } cases[] = {
      {"upload", "程序运行遇到错误2：", false},
      {"data", "程序运行遇到错误2：", false},
      {"conf", "程序运行遇到错误4：", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ServerProcess srv;
    srv.WriteFile(c.file, "not a directory");
    srv.Spawn({"-p", std::to_string(testing::FreePort())});
    EXPECT_EQ(srv.WaitForExit(), 0);
    std::vector<std::string> expected;
    if (c.initialising) expected.push_back("开始初始化数据");
    expected.push_back(std::string(c.line) + " " + (srv.root() / c.file).string() + "是文件不是目录");
    EXPECT_EQ(srv.StdoutLines(), expected);
  }
}

TEST(Startup, AKilledServerStartsAgainOnTheSameData) {
  ServerProcess srv;
  ASSERT_TRUE(srv.Start());
  srv.WriteFile("upload/keep", "x");
  srv.Kill();
  EXPECT_FALSE(srv.Running());
  ASSERT_TRUE(srv.Start()) << srv.Stdout();  // same port, same root
  EXPECT_EQ(testing::ReadWholeFile(srv.root() / "upload/keep"), "x");
  EXPECT_EQ(srv.StdoutLines().size(), 8u);  // both runs' start lines, each with a setup code
}

TEST(Startup, APortInUseEndsAfterTheStartLine) {
  ServerProcess first;
  ASSERT_TRUE(first.Start());
  ServerProcess second;
  second.Spawn({"-p", std::to_string(first.port())});
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_EQ(second.StdoutLines(), firstStartLines(first.port(), second));
  EXPECT_TRUE(first.Running());
}

TEST(Startup, AnOutOfRangePortEndsAfterTheStartLine) {
  ServerProcess srv;
  srv.Spawn({"-p", "70000"});
  EXPECT_EQ(srv.WaitForExit(), 0);
  EXPECT_EQ(srv.StdoutLines(), firstStartLines(70000, srv));
}

}  // namespace
}  // namespace vantorel
