// Test harness for process-level tests: the real `vantorel` executable,
// copied into a fresh temporary directory (its data root), started on a free
// 127.0.0.1 port with its output captured, and stopped and removed when the
// harness goes away. Header-only, so any test folder can use it.
//
//   ServerProcess srv;                   // copies the executable
//   srv.WriteFile("conf/user.file", ..); // optional files beside it
//   ASSERT_TRUE(srv.Start());            // -p <free port>, waits until it answers
//   auto res = srv.Client().Get("/");
//   srv.Kill(); srv.Start();             // a crash and a restart on the same data
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vantorel::testing {

// A TCP port on 127.0.0.1 that nothing listens on right now.
inline int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free port");
  }
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ServerProcess {
 public:
  // The executable built beside the tests.
  static std::filesystem::path BuiltExecutable() {
    return std::filesystem::path(VANTOREL_BINARY_DIR) / "vantorel";
  }

  // Copies the executable to <temp>/root/vantorel; nothing runs yet.
  ServerProcess() {
    std::filesystem::create_directories(root());
    std::filesystem::copy_file(BuiltExecutable(), executable());
  }
  ~ServerProcess() { Kill(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The data root: the executable's directory.
  std::filesystem::path root() const { return dir_.path() / "root"; }
  std::filesystem::path executable() const { return root() / "vantorel"; }
  int port() const { return port_; }
  // The port that WaitUntilServing and Client use, for runs started with Spawn.
  void SetPort(int port) { port_ = port; }

  // An environment variable for the runs started from now on (on top of
  // the test's own environment).
  void SetEnv(const std::string& name, const std::string& value) {
    for (auto& [n, v] : env_)
      if (n == name) {
        v = value;
        return;
      }
    env_.emplace_back(name, value);
  }
  void ClearEnv() { env_.clear(); }

  // Puts a file beside the executable (relative to the root), making folders.
  void WriteFile(const std::string& relative, const std::string& content) {
    auto p = root() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }

  // Starts `argv0 args...` in `cwd` (default: the root) with stdout and
  // stderr captured; does not wait. argv0 defaults to the executable's
  // absolute path. Output of earlier runs is kept (see Stdout).
  void Spawn(const std::vector<std::string>& args, std::optional<std::string> argv0 = std::nullopt,
             std::optional<std::filesystem::path> cwd = std::nullopt) {
    if (pid_ > 0) throw std::runtime_error("already running");
    std::vector<std::string> all{argv0.value_or(executable().string())};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : all) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::string exe = executable().string();
    std::string dir = cwd.value_or(root()).string();
    std::string out = stdoutPath().string(), err = stderrPath().string();
    // The child's environment is made here: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const auto& [n, v] : env_) replaced = replaced || entry.starts_with(n + "=");
      if (!replaced) envStrings.push_back(entry);
    }
    for (const auto& [n, v] : env_) envStrings.push_back(n + "=" + v);
    std::vector<char*> cenv;
    for (auto& e : envStrings) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      // The server never outlives the test process, even when a test crashes.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      int in = ::open("/dev/null", O_RDONLY);
      if (o < 0 || e < 0 || in < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
      ::dup2(in, 0);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execve(exe.c_str(), cargv.data(), cenv.data());
      ::_exit(127);
    }
    pid_ = pid;
  }

  // Starts the server with `-p <free port>` (or `args` when given, which
  // should then name port()) and waits until it answers HTTP.
  bool Start(std::vector<std::string> args = {}) {
    if (port_ == 0) port_ = FreePort();
    if (args.empty()) args = {"-p", std::to_string(port_)};
    Spawn(args);
    return WaitUntilServing();
  }

  // Polls until the server answers or the process has ended.
  bool WaitUntilServing(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (!Running()) return false;
      httplib::Client cli("127.0.0.1", port_);
      cli.set_connection_timeout(std::chrono::milliseconds(200));
      if (cli.Get("/jq.js")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits for the process to end by itself; its exit status, or nullopt
  // when it was still running after `limit` (it is then killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
      if (reap(WNOHANG)) return lastStatus_;
      if (std::chrono::steady_clock::now() >= until) {
        Kill();
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lastStatus_;
  }

  bool Running() { return pid_ > 0 && !reap(WNOHANG); }

  // The running server's process id; -1 when none runs.
  pid_t pid() const { return pid_; }

  // Ends the server abruptly (SIGKILL), as a crash or power cut would.
  void Kill() { signalAndReap(SIGKILL); }
  // Ends the server with SIGTERM (or `sig`) and waits for it to end.
  void Stop(int sig = SIGTERM) { signalAndReap(sig); }

  // The exit status of the last run that ended by itself (a handled SIGTERM
  // included), -1 after a signal that killed it.
  int lastStatus() const { return lastStatus_; }

  // The setup code the latest start wrote (empty when there is none).
  std::string SetupCode() const {
    std::string code = ReadWholeFile(root() / "conf/setup-code");
    while (!code.empty() && code.back() == '\n') code.pop_back();
    return code;
  }

  // Everything the runs so far printed.
  std::string Stdout() const { return ReadWholeFile(stdoutPath()); }
  std::string Stderr() const { return ReadWholeFile(stderrPath()); }
  std::vector<std::string> StdoutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Stdout());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // A client for this server on 127.0.0.1.
  httplib::Client Client() const {
    httplib::Client cli("127.0.0.1", port_);
    cli.set_connection_timeout(std::chrono::seconds(5));
    cli.set_read_timeout(std::chrono::seconds(30));
    return cli;
  }

 private:
  std::filesystem::path stdoutPath() const { return dir_.path() / "stdout.txt"; }
  std::filesystem::path stderrPath() const { return dir_.path() / "stderr.txt"; }

  // True when the process has ended (and was reaped).
  bool reap(int flags) {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, flags);
    if (r == 0) return false;
    lastStatus_ = (r == pid_ && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return true;
  }

  void signalAndReap(int sig) {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    reap(0);
  }

  TempDir dir_;
  std::vector<std::pair<std::string, std::string>> env_;
  pid_t pid_ = -1;
  int port_ = 0;
  int lastStatus_ = -1;
};

}  // namespace vantorel::testing
