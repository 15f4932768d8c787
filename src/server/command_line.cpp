/*
 * Turns the program's arguments and environment into start-up values. ParseCommandLine walks the
 * options once, hands the port text to ParseInteger and stores the password file's path, which has
 * the form ReadStartPassword takes to fetch the password itself. RootDirOf works separately, from
 * the program path and the working directory. Option faults are printed, while the other two
 * functions return theirs as text.
 */
#include "server/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace vantorel {

namespace {

constexpr std::string_view kPortUsage = "监听端口";
constexpr std::string_view kPasswordFileUsage =
    "首次启动时从此文件读取系统密码 (first start: read the system password from this file)";

void printUsage(std::ostream& err, std::string_view program) {
  err << "Usage of " << program << ":\n  -p int\n    \t" << kPortUsage << "\n  -password-file string\n    \t"
      << kPasswordFileUsage << "\n";
}

void fail(std::ostream& err, std::string_view program, const std::string& message) {
  err << message << "\n";
  printUsage(err, program);
}

}  // namespace

bool ParseInteger(std::string_view text, int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A lone "0" stays decimal. "010" gives 8, "08" fails because 8 is no octal digit, and "0x"
  // fails below because nothing follows the prefix.
  if (text.size() > 1 && text[0] == '0') {
    char p = static_cast<char>(text[1] | 0x20);
    if (p == 'x') base = 16, text.remove_prefix(2);
    else if (p == 'o') base = 8, text.remove_prefix(2);
    else if (p == 'b') base = 2, text.remove_prefix(2);
    else base = 8, text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Accumulate as a negative number so that the smallest value fits.
  const int64_t min = std::numeric_limits<int64_t>::min();
  int64_t acc = 0;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (ch >= 'a' && ch <= 'z') digit = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'Z') digit = ch - 'A' + 10;
    else return false;
    if (digit >= base) return false;
    // Tests for overflow before it can happen: division truncates towards zero, giving the lowest
    // acc that still has room for this digit. In base 10 with acc at -922337203685477580, a digit
    // 8 just reaches the minimum and a 9 is refused.
    if (acc < (min + digit) / base) return false;
    acc = acc * base - digit;
  }
  // The minimum has no positive counterpart, so negating it below would overflow.
  if (!negative && acc == min) return false;
  value = negative ? acc : -acc;
  return true;
}

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& err) {
  std::string_view program = argc > 0 ? argv[0] : "vantorel";
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // the first non-option ends the options
    size_t dashes = arg[1] == '-' ? 2 : 1;
    // Must come before the name check, which would report the empty name as bad syntax.
    if (arg == "--") break;
    std::string_view name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      fail(err, program, "bad flag syntax: " + std::string(arg));
      break;
    }
    std::string_view value;
    size_t eq = name.find('=');
    bool hasValue = eq != std::string_view::npos;
    if (hasValue) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "h" || name == "help") {
      printUsage(err, program);
      break;
    }
    if (name != "p" && name != "password-file") {
      fail(err, program, "flag provided but not defined: -" + std::string(name));
      break;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        fail(err, program, "flag needs an argument: -" + std::string(name));
        break;
      }
      // Takes the next argument whatever it looks like, so "-p -5" stores -5; the range is not
      // checked here.
      value = argv[++i];
    }
    if (name == "password-file") {
      line.passwordFile = std::string(value);
      continue;
    }
    int64_t parsed = 0;
    if (!ParseInteger(value, parsed)) {
      fail(err, program, "invalid value \"" + std::string(value) + "\" for flag -p: not an integer");
      break;
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    line.port = parsed;
  }
  return line;
}

std::string ReadStartPassword(const std::string& passwordFile, std::string& passwd) {
  passwd.clear();
  std::string file = passwordFile;
  if (file.empty())
    if (const char* env = std::getenv("VANTOREL_PASSWORD_FILE")) file = env;
  // Reached with an empty path also when the file variable is set but empty; the password variable
  // is then used exactly as it stands, line ends included.
  if (file.empty()) {
    if (const char* env = std::getenv("VANTOREL_PASSWORD")) passwd = env;
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return file + ": " + std::strerror(errno);
  std::ostringstream text;
  text << in.rdbuf();
  passwd = text.str();
  while (!passwd.empty() && (passwd.back() == '\n' || passwd.back() == '\r')) passwd.pop_back();
  // Tested after stripping, so a file with nothing but line ends counts as empty, while spaces are
  // kept as part of a password.
  if (passwd.empty()) return file + ": 文件为空 (the file is empty)";
  return {};
}

std::string RootDirOf(std::string_view argv0, std::string& root) {
  namespace fs = std::filesystem;
  size_t slash = argv0.rfind('/');
  fs::path dir = slash == std::string_view::npos ? fs::path(".")
                 : slash == 0                    ? fs::path("/")
                                                 : fs::path(std::string(argv0.substr(0, slash)));
  if (dir.is_relative()) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return "getwd: " + ec.message();
    dir = cwd / dir;
  }
  // Normalising "/srv/." leaves "/srv/", so the trailing slash is cut; the size test keeps the
  // root directory "/" intact.
  std::string clean = dir.lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  root = clean;
  return {};
}

}  // namespace vantorel
