// The option parser and the root directory taken from argument zero.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "server/command_line.h"

namespace vantorel {
namespace {

// Runs argument lists through the option parser and compares the resulting settings, and whatever
// the parser printed, with tables of expected values. The helper puts a program name in front, as
// a shell would, and hands back both the parsed result and the captured text. Parser tests read
// empty text as success and printed text as a complaint or a help request. The settings test then
// applies a fake environment to the parsed result, so it also covers which source wins. The last
// two tests call the integer parser and the root directory function directly.
CommandLine parseLine(std::vector<std::string> args, std::string* err = nullptr) {
  args.insert(args.begin(), "./vantorel");
  std::vector<const char*> argv;
  // The pointers lead into the strings of args, so the program name has to be inserted first: a
  // later insertion could move the strings. Looping by reference matters too, since pointers into
  // copies would dangle.
  for (auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out);
  if (err) *err = out.str();
  return line;
}

int64_t parse(std::vector<std::string> args, std::string* err = nullptr) { return parseLine(std::move(args), err).port; }

TEST(CommandLine, PortSpellings) {
  struct Case {
    std::vector<std::string> args;
    // The port expected even when fault is set. The hexadecimal and octal rows are the same
    // number: 0x1F90 is 4096 + 3840 + 144 = 8080, and 017620 is 4096 + 3584 + 384 + 16 = 8080.
    int64_t port;
    bool fault;
  } cases[] = {
      {{}, 0, false},
      {{"-p", "8080"}, 8080, false},
      {{"-p=8080"}, 8080, false},
      {{"--p", "8080"}, 8080, false},
      {{"--p=8080"}, 8080, false},
      {{"-p", "0x1F90"}, 8080, false},
      {{"-p", "017620"}, 8080, false},
      {{"-p", "0o17620"}, 8080, false},
      {{"-p", "+8080"}, 8080, false},
      {{"-p", "-1"}, -1, false},
      {{"-p", "1", "-p", "2"}, 2, false},   // the last one counts
      {{"-p", "8080", "serve", "-x"}, 8080, false},  // options end at "serve"
      {{"-p", "8080", "-", "-x"}, 8080, false},      // a lone dash is not an option
      {{"-p", "8080", "--", "-p", "1"}, 8080, false},
      {{"-p", "8080", "-x"}, 8080, true},   // the port before the fault stays
      {{"-x", "-p", "8080"}, 0, true},
      {{"-p", "8080", "-p", "x"}, 8080, true},
      {{"-p"}, 0, true},
      {{"-p", "08"}, 0, true},      // 8 is no octal digit
      {{"-p", "0x"}, 0, true},
      {{"-p", "80 80"}, 0, true},
      {{"-p", "99999999999999999999"}, 0, true},
      {{"---p", "1"}, 0, true},
      {{"-=1"}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string err;
    EXPECT_EQ(parse(c.args, &err), c.port);
    if (c.fault) {
      // A fault must print the whole option list, headed by the name the helper passed as argument
      // zero.
      EXPECT_NE(err.find("Usage of ./vantorel:"), std::string::npos) << err;
      EXPECT_NE(err.find("-p int"), std::string::npos) << err;
      EXPECT_NE(err.find("监听端口"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST(CommandLine, PasswordFileSpellings) {
  struct Case {
    std::vector<std::string> args;
    int64_t port;
    std::string file;
    bool fault;
  } cases[] = {
      {{"-p", "1", "-password-file", "/etc/pw"}, 1, "/etc/pw", false},
      {{"--password-file=/etc/pw", "-p=2"}, 2, "/etc/pw", false},
      {{"-p", "3", "-password-file"}, 3, "", true},
      {{"-password-file", "a", "-password-file", "b"}, 0, "b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string err;
    CommandLine line = parseLine(c.args, &err);
    EXPECT_EQ(line.port, c.port);
    EXPECT_EQ(line.passwordFile, c.file);
    // Here any output counts as a fault; its wording is not compared.
    EXPECT_EQ(err.empty(), !c.fault) << err;
  }
}

TEST(CommandLine, ServiceSettingsAndTheirEnvironmentVariables) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string data, listen;
    int64_t uploadLimit;  // 0: unset
    bool accessLog, trustProxy;
    bool fault;  // a parser or variable complaint
  } cases[] = {
      {{}, {}, "", "", 0, false, false, false},
      {{"--data", "/srv/v", "-listen=127.0.0.1", "--upload-limit", "512M", "--access-log", "-trust-proxy"},
       {}, "/srv/v", "127.0.0.1", int64_t{512} << 20, true, true, false},
      {{},
       {{"VANTOREL_DATA", "/var/lib/v"}, {"VANTOREL_LISTEN", "::1"}, {"VANTOREL_UPLOAD_LIMIT", "2G"},
        {"VANTOREL_ACCESS_LOG", "1"}, {"VANTOREL_TRUST_PROXY", "yes"}},
       "/var/lib/v", "::1", int64_t{2} << 30, true, true, false},
      // The option wins over the variable, a switch set false included.
      {{"--data=/a", "--upload-limit=1024", "--access-log=false"},
       {{"VANTOREL_DATA", "/b"}, {"VANTOREL_UPLOAD_LIMIT", "7"}, {"VANTOREL_ACCESS_LOG", "1"}},
       "/a", "", 1024, false, false, false},
      // An empty variable is none; a malformed one is reported and not used.
      {{}, {{"VANTOREL_DATA", ""}, {"VANTOREL_UPLOAD_LIMIT", "big"}, {"VANTOREL_ACCESS_LOG", "maybe"}},
       "", "", 0, false, false, true},
      {{"--upload-limit", "0"}, {}, "", "", 0, false, false, true},
      {{"--upload-limit", "-5M"}, {}, "", "", 0, false, false, true},
      {{"--upload-limit", "99999999999G"}, {}, "", "", 0, false, false, true},
      {{"--access-log", "--data", "/x"}, {}, "/x", "", 0, true, false, false},  // a switch takes no next argument
      {{"--access-log=perhaps"}, {}, "", "", 0, false, false, true},
      {{"--data"}, {}, "", "", 0, false, false, true},
      {{"--datum", "/x"}, {}, "", "", 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string err;
    CommandLine line = parseLine(c.args, &err);
    // A static variable is usable in the lambda without a capture, so the lambda can still convert
    // to a plain function pointer. A static initializer would run only for the first case, hence
    // the separate assignment on each pass.
    static const Env* env;
    env = &c.env;
    std::ostringstream envErr;
    ApplyEnvironment(line, envErr, [](const char* name) -> const char* {
      auto it = env->find(name);
      // A null pointer stands for an unset variable, as with getenv, while a variable set to ""
      // arrives as an empty string.
      return it == env->end() ? nullptr : it->second.c_str();
    });
    // Parser and environment complaints are joined, so the fault flag covers either source.
    err += envErr.str();
    EXPECT_EQ(line.dataDir.value_or(""), c.data);
    EXPECT_EQ(line.listen.value_or(""), c.listen);
    EXPECT_EQ(line.uploadLimit.value_or(0), c.uploadLimit);
    // An unset switch and one set to false look alike here. The --access-log=false row still
    // proves the option wins, because its variable is "1" and would otherwise turn the switch on.
    EXPECT_EQ(line.accessLog.value_or(false), c.accessLog);
    EXPECT_EQ(line.trustProxy.value_or(false), c.trustProxy);
    EXPECT_EQ(err.empty(), !c.fault) << err;
  }
}

TEST(CommandLine, TheOptionListNamesEveryOption) {
  std::string err;
  parse({"-h"}, &err);
  // The newline after the two switches checks that no value type is listed behind them.
  for (const char* option : {"-p int", "-password-file string", "-data string", "-listen string",
                             "-upload-limit size", "-access-log\n", "-trust-proxy\n", "-backup file", "-restore file"})
    EXPECT_NE(err.find(option), std::string::npos) << option << "\n" << err;
}

TEST(CommandLine, HelpPrintsTheOptionList) {
  std::string err;
  // Parsing ends at -h, so the port that follows is not taken and stays 0.
  EXPECT_EQ(parse({"-h", "-p", "1"}, &err), 0);
  EXPECT_NE(err.find("监听端口"), std::string::npos);
}

TEST(CommandLine, IntegerLimits) {
  int64_t v = 0;
  EXPECT_TRUE(ParseInteger("9223372036854775807", v));
  EXPECT_EQ(v, INT64_MAX);
  // The lowest value has a magnitude one above INT64_MAX, so it must parse although the same
  // digits without the sign are refused below.
  EXPECT_TRUE(ParseInteger("-9223372036854775808", v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_FALSE(ParseInteger("9223372036854775808", v));
  EXPECT_TRUE(ParseInteger("0", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ParseInteger("0b101", v));
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(ParseInteger("", v));
  EXPECT_FALSE(ParseInteger("-", v));
}

TEST(CommandLine, RootIsTheProgramsDirectoryMadeAbsolute) {
  std::string cwd = std::filesystem::current_path().string();
  struct Case {
    const char* argv0;
    std::string root;
  } cases[] = {
      {"vantorel", cwd},  // found through the search path
      {"./vantorel", cwd},
      {"bin/vantorel", cwd + "/bin"},
      {"./a/../b//vantorel", cwd + "/b"},
      {"/opt/vantorel/vantorel", "/opt/vantorel"},
      {"/opt/vantorel/./vantorel", "/opt/vantorel"},
      {"/vantorel", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv0);
    std::string root;
    // An empty return value means success; the directory itself comes back through root.
    EXPECT_EQ(RootDirOf(c.argv0, root), "");
    EXPECT_EQ(root, c.root);
  }
}

}  // namespace
}  // namespace vantorel
