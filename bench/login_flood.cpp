// Password guessing against a running server while a team member reads a
// model: the reader's paragraph rate and latency, quiet and under attack.
//
//   login_flood SERVER_BINARY MODEL_FILE [SECONDS] [--threads N] [--spread]
//
// Starts the server on a free 127.0.0.1 port in a temporary folder, sets
// the system password, registers a reader and uploads MODEL_FILE. Then the
// reader fetches the model's paragraphs one after another for SECONDS
// (default 5) alone, and again while an attacker sends wrong passwords to
// /s as fast as it can, on one connection or with --threads on N at once:
// from one address, or with --spread from a new forwarded address for each
// guess (the server trusting its proxy), so that only the bound on checks
// at once holds it. Prints both
// phases' request rates and p50/p99 latencies, the attackers' answers by
// status, and whether the reader kept >= 80 % of its rate and a p99 under
// 4 x the quiet one (exit status 1 when not).
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Phase {
  double rate = 0, p50 = 0, p99 = 0;  // requests per second, milliseconds
  size_t requests = 0;
};

// The reader: the model's paragraphs in a loop, one connection kept alive.
Phase read(int port, const std::string& cookies, const std::string& base, long paragraphs, double seconds) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_keep_alive(true);
  cli.set_tcp_nodelay(true);
  cli.set_default_headers({{"Cookie", cookies}});
  std::vector<double> ms;
  const auto start = Clock::now();
  const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (long i = 0; Clock::now() < until; ++i) {
    auto t = Clock::now();
    auto res = cli.Get((base + std::to_string(i % paragraphs)).c_str());
    if (!res || res->status != 200) {
      std::fprintf(stderr, "reader: request failed\n");
      std::exit(2);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(ms.begin(), ms.end());
  Phase p;
  p.requests = ms.size();
  p.rate = ms.size() / elapsed;
  p.p50 = ms[ms.size() / 2];
  p.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: login_flood SERVER_BINARY MODEL_FILE [SECONDS] [--threads N] [--spread]\n");
    return 2;
  }
  const std::string binary = argv[1], model = argv[2];
  double seconds = 5;
  bool spread = false;
  unsigned threads = 1;
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--spread") spread = true;
    else if (std::string(argv[i]) == "--threads" && i + 1 < argc) threads = std::max(1, std::atoi(argv[++i]));
    else seconds = std::atof(argv[i]);
  }
  namespace fs = std::filesystem;
  std::string dirPattern = (fs::temp_directory_path() / "login-flood-XXXXXX").string();
  if (!::mkdtemp(dirPattern.data())) return 2;
  const fs::path dir = dirPattern;
  const int port = freePort();
  const std::string portText = std::to_string(port), data = (dir / "data").string();
  pid_t server = ::fork();
  if (server == 0) {
    ::setenv("VANTOREL_PASSWORD", "right-password", 1);
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(127);
    std::vector<const char*> args{binary.c_str(), "-p", portText.c_str(), "--data", data.c_str(), "--listen",
                                  "127.0.0.1"};
    if (spread) args.push_back("--trust-proxy");
    args.push_back(nullptr);
    ::execv(binary.c_str(), const_cast<char* const*>(args.data()));
    std::perror("execv");
    ::_exit(127);
  }
  auto cleanup = [&] {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    fs::remove_all(dir);
  };

  httplib::Client cli("127.0.0.1", port);
  for (int i = 0; i < 100 && !cli.Get("/healthz"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto login = cli.Post("/s", httplib::Params{{"command", "login"}, {"passwd", "right-password"}, {"user", "reader"},
                                              {"email", "r@example.org"}});
  if (!login || login->status != 200) {
    std::fprintf(stderr, "cannot register the reader\n");
    cleanup();
    return 2;
  }
  std::string cookies;
  for (size_t i = 0; i < login->get_header_value_count("Set-Cookie"); ++i) {
    std::string v = login->get_header_value("Set-Cookie", i);
    cookies += (cookies.empty() ? "" : "; ") + v.substr(0, v.find(';'));
  }
  cli.set_default_headers({{"Cookie", cookies}});
  auto up = cli.Post("/upload", httplib::MultipartFormDataItems{{"file", readFile(model), "m.pdm", ""},
                                                                {"fileid", "0", "", ""},
                                                                {"modelname", "m", "", ""},
                                                                {"version", "1", "", ""}});
  std::string verseq;
  for (int i = 0; i < 600 && up && up->status == 200; ++i) {
    auto v = cli.Get("/g?fileid=1");
    if (v && v->body.find("\"verseq\":") != std::string::npos && v->body.find("\"verseq\":0") == std::string::npos) {
      verseq = v->body.substr(v->body.find(':') + 1);
      verseq = verseq.substr(0, verseq.find_first_not_of("0123456789"));
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string base = "/g?fileid=1&verseq=" + verseq + "&seq=";
  auto first = cli.Get((base + "0").c_str());
  if (verseq.empty() || !first || first->status != 200 || first->body.size() < 4) {
    std::fprintf(stderr, "the model did not convert\n");
    cleanup();
    return 2;
  }
  const long paragraphs = std::stol(first->body.substr(0, 4), nullptr, 16);

  Phase quiet = read(port, cookies, base, paragraphs, seconds);

  std::atomic<bool> stop{false};
  std::mutex statusMutex;
  std::map<int, long> statuses;
  std::vector<std::thread> attackers;
  for (unsigned t = 0; t < threads; ++t)
    attackers.emplace_back([&, t] {
      httplib::Client a("127.0.0.1", port);
      a.set_keep_alive(true);
      a.set_tcp_nodelay(true);
      std::map<int, long> mine;
      for (long i = 0; !stop; ++i) {
        httplib::Headers h;
        if (spread) h.emplace("X-Forwarded-For", "10." + std::to_string(t) + "." + std::to_string(i / 250 % 250) + "." +
                                                     std::to_string(i % 250));
        auto res = a.Post("/s", h, "command=check&passwd=guess" + std::to_string(i), "application/x-www-form-urlencoded");
        ++mine[res ? res->status : 0];
      }
      std::lock_guard<std::mutex> g(statusMutex);
      for (auto [s, n] : mine) statuses[s] += n;
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the attack under way
  Phase attacked = read(port, cookies, base, paragraphs, seconds);
  stop = true;
  for (auto& a : attackers) a.join();
  cleanup();

  std::printf("model: %s, %ld paragraphs; %u attacker threads from %s\n", model.c_str(), paragraphs, threads,
              spread ? "many forwarded addresses" : "one address");
  std::printf("quiet:    %8.0f req/s  p50 %.3f ms  p99 %.3f ms  (%zu requests)\n", quiet.rate, quiet.p50, quiet.p99,
              quiet.requests);
  std::printf("attacked: %8.0f req/s  p50 %.3f ms  p99 %.3f ms  (%zu requests)\n", attacked.rate, attacked.p50,
              attacked.p99, attacked.requests);
  std::printf("attackers' answers:");
  for (auto [s, n] : statuses) std::printf(" %d: %ld", s, n);
  std::printf("\n");
  double rateShare = attacked.rate / quiet.rate, p99Ratio = attacked.p99 / quiet.p99;
  bool met = rateShare >= 0.8 && p99Ratio < 4;
  std::printf("reader kept %.0f %% of its rate, p99 %.2f x quiet: %s\n", 100 * rateShare, p99Ratio,
              met ? "target met" : "TARGET MISSED");
  return met ? 0 : 1;
}
