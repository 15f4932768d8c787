// The option parser and the root directory taken from argument zero.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "server/command_line.h"

namespace vantorel {
namespace {

// Runs the parser on a list of arguments with ./vantorel put in front as argument zero and returns
// the parsed line; printed text goes to err when the caller asks for it. The tables use that text
// as the sign of a fault, since a good line prints nothing and values read before a fault are
// kept. The last two tests call ParseInteger and RootDirOf directly, the latter returning an empty
// text on success.
CommandLine parseLine(std::vector<std::string> args, std::string* err = nullptr) {
  args.insert(args.begin(), "./vantorel");
  std::vector<const char*> argv;
  // argv points into the strings of args, so args must not change from here until the parse is
  // done.
  for (auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out);
  if (err) *err = out.str();
  return line;
}

int64_t parse(std::vector<std::string> args, std::string* err = nullptr) { return parseLine(std::move(args), err).port; }

// The hexadecimal and octal rows all mean 8080: 0x1F90 is 4096 + 3840 + 144, and 017620 is 4096 +
// 3584 + 384 + 16.
TEST(CommandLine, PortSpellings) {
  struct Case {
    std::vector<std::string> args;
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
      EXPECT_NE(err.find("Usage of ./vantorel:"), std::string::npos) << err;
      EXPECT_NE(err.find("-p int"), std::string::npos) << err;
      EXPECT_NE(err.find("监听端口"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

// The third row ends without a file name: the port read before it stays 3 and the file stays
// empty.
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
    EXPECT_EQ(err.empty(), !c.fault) << err;
  }
}

TEST(CommandLine, HelpPrintsTheOptionList) {
  std::string err;
  // The help option ends the parse, so the port after it is not read and stays 0.
  EXPECT_EQ(parse({"-h", "-p", "1"}, &err), 0);
  EXPECT_NE(err.find("监听端口"), std::string::npos);
}

TEST(CommandLine, IntegerLimits) {
  int64_t v = 0;
  EXPECT_TRUE(ParseInteger("9223372036854775807", v));
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_TRUE(ParseInteger("-9223372036854775808", v));
  EXPECT_EQ(v, INT64_MIN);
  // One above the largest 64-bit value is refused rather than wrapped or clamped.
  EXPECT_FALSE(ParseInteger("9223372036854775808", v));
  EXPECT_TRUE(ParseInteger("0", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ParseInteger("0b101", v));
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(ParseInteger("", v));
  EXPECT_FALSE(ParseInteger("-", v));
}

TEST(CommandLine, RootIsTheProgramsDirectoryMadeAbsolute) {
  // The expected roots are built from the directory the test runs in, so they hold wherever it is
  // started. Dot parts and doubled slashes are resolved: ./a/../b//vantorel gives b below that
  // directory, and /vantorel gives / and not an empty text.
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
    EXPECT_EQ(RootDirOf(c.argv0, root), "");
    EXPECT_EQ(root, c.root);
  }
}

}  // namespace
}  // namespace vantorel
