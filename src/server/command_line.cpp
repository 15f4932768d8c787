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

enum class Kind { Integer, Text, Size, Switch };

struct Option {
  std::string_view name;
  Kind kind;
  std::string_view type;  // as the option list shows it
  std::string_view usage;
};

constexpr Option kOptions[] = {
    {"p", Kind::Integer, "int", "监听端口"},
    {"password-file", Kind::Text, "string",
     "首次启动时从此文件读取系统密码 (first start: read the system password from this file)"},
    {"data", Kind::Text, "string",
     "数据目录，其下存放 upload、data、conf；默认为程序所在目录 (data folder for upload, data and conf; "
     "default: beside the executable; env VANTOREL_DATA)"},
    {"listen", Kind::Text, "string",
     "只监听这个地址，例如 127.0.0.1；默认为全部地址 (listen on this address only; default: all; env "
     "VANTOREL_LISTEN)"},
    {"upload-limit", Kind::Size, "size",
     "上传文件的大小上限，例如 512M、2G；默认 1G (largest upload file, e.g. 512M, 2G; default 1G; env "
     "VANTOREL_UPLOAD_LIMIT)"},
    {"access-log", Kind::Switch, "", "每个请求向标准输出写一行访问日志 (one access log line per request on "
                                     "standard output; env VANTOREL_ACCESS_LOG=1)"},
    {"trust-proxy", Kind::Switch, "",
     "信任反向代理给出的 X-Forwarded-For 客户地址 (take the client address from the proxy's "
     "X-Forwarded-For; env VANTOREL_TRUST_PROXY=1)"},
    {"backup", Kind::Text, "file",
     "向运行中的服务器取一份一致的备份写入此文件，然后结束 (write a consistent copy of the running server's "
     "data to this file, then end)"},
    {"restore", Kind::Text, "file",
     "把备份文件恢复到空的数据目录，然后结束 (restore a backup into an empty data folder, then end)"},
};

void printUsage(std::ostream& err, std::string_view program) {
  err << "Usage of " << program << ":\n";
  for (const Option& o : kOptions) {
    err << "  -" << o.name;
    if (!o.type.empty()) err << " " << o.type;
    err << "\n    \t" << o.usage << "\n";
  }
}

void fail(std::ostream& err, std::string_view program, const std::string& message) {
  err << message << "\n";
  printUsage(err, program);
}

const Option* findOption(std::string_view name) {
  for (const Option& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

bool parseSwitch(std::string_view text, bool& on) {
  if (text == "1" || text == "true" || text == "yes" || text == "on") return on = true, true;
  if (text == "0" || text == "false" || text == "no" || text == "off" || text.empty()) return on = false, true;
  return false;
}

// Stores one option's value; false when the value does not fit its kind.
bool store(CommandLine& line, std::string_view name, std::string_view value) {
  int64_t number = 0;
  bool on = false;
  if (name == "p") return ParseInteger(value, number) && (line.port = number, true);
  if (name == "password-file") return line.passwordFile = value, true;
  if (name == "data") return line.dataDir = std::string(value), true;
  if (name == "listen") return line.listen = std::string(value), true;
  if (name == "upload-limit") return ParseSize(value, number) && (line.uploadLimit = number, true);
  if (name == "access-log") return parseSwitch(value, on) && (line.accessLog = on, true);
  if (name == "trust-proxy") return parseSwitch(value, on) && (line.trustProxy = on, true);
  if (name == "backup") return line.backupFile = value, true;
  if (name == "restore") return line.restoreFile = value, true;
  return false;
}

}  // namespace

bool ParseSize(std::string_view text, int64_t& bytes) {
  int shift = 0;
  if (!text.empty()) {
    switch (text.back() | 0x20) {
      case 'k': shift = 10; break;
      case 'm': shift = 20; break;
      case 'g': shift = 30; break;
    }
    if (shift) text.remove_suffix(1);
  }
  int64_t n = 0;
  if (text.empty() || text.front() == '-' || text.front() == '+' || !ParseInteger(text, n) || n <= 0) return false;
  if (n > (std::numeric_limits<int64_t>::max() >> shift)) return false;
  bytes = n << shift;
  return true;
}

void ApplyEnvironment(CommandLine& line, std::ostream& err, EnvLookup getenv) {
  auto fill = [&](auto member, const char* variable, std::string_view option) {
    auto& setting = line.*member;
    const char* value = getenv(variable);
    if (setting || !value || !*value) return;  // the option wins; an empty variable is none
    CommandLine parsed;
    if (!store(parsed, option, value)) {
      err << variable << ": invalid value \"" << value << "\", not used\n";
      return;
    }
    setting = parsed.*member;
  };
  fill(&CommandLine::dataDir, "VANTOREL_DATA", "data");
  fill(&CommandLine::listen, "VANTOREL_LISTEN", "listen");
  fill(&CommandLine::uploadLimit, "VANTOREL_UPLOAD_LIMIT", "upload-limit");
  fill(&CommandLine::accessLog, "VANTOREL_ACCESS_LOG", "access-log");
  fill(&CommandLine::trustProxy, "VANTOREL_TRUST_PROXY", "trust-proxy");
  // An empty option means the default as well.
  if (line.dataDir && line.dataDir->empty()) line.dataDir.reset();
  if (line.listen && line.listen->empty()) line.listen.reset();
}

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
    const Option* option = findOption(name);
    if (!option) {
      fail(err, program, "flag provided but not defined: -" + std::string(name));
      break;
    }
    // A switch takes no separate value: "-access-log" alone turns it on.
    if (!hasValue && option->kind != Kind::Switch) {
      if (i + 1 >= argc) {
        fail(err, program, "flag needs an argument: -" + std::string(name));
        break;
      }
      value = argv[++i];
    } else if (!hasValue) {
      value = "true";
    }
    if (!store(line, name, value)) {
      const char* what = option->kind == Kind::Integer ? "not an integer"
                         : option->kind == Kind::Size  ? "not a size (bytes, or with K, M or G)"
                                                       : "not true or false";
      fail(err, program, "invalid value \"" + std::string(value) + "\" for flag -" + std::string(name) + ": " + what);
      break;
    }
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

std::string DataRootOf(const std::string& dir, std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = fs::absolute(dir, ec);
  if (ec) return "getwd: " + ec.message();
  path = path.lexically_normal();
  if (!fs::exists(path, ec)) {
    if (!fs::create_directories(path, ec) && ec) return path.string() + ": " + ec.message();
    fs::permissions(path, fs::perms::owner_all, ec);
  } else if (!fs::is_directory(path, ec)) {
    return path.string() + "是文件不是目录";
  }
  std::string clean = path.string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  root = clean;
  return {};
}

}  // namespace vantorel
