#include "server/http_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <string_view>

#include "common/log.h"
#include "server/reply.h"
#include "server/request_info.h"
#include "server/routes.h"

namespace vantorel {

namespace {

// Every keep-alive connection holds a worker while it is open, and a
// browser keeps several open: the pool is sized for many browsers at once,
// and idle connections are closed soon so that they cannot starve the rest.
constexpr size_t kWorkers = 128;
constexpr time_t kKeepAliveSeconds = 2;
constexpr size_t kKeepAliveRequests = 100;
// httplib answers in brotli whenever a client accepts it, at brotli's
// slowest setting: tens of milliseconds for one model paragraph, many times
// what the smaller answer saves on a team's network, and a browser loads a
// model one paragraph after another. gzip costs about a millisecond, so
// brotli is taken out of what the client accepts before httplib reads it.
// The request is httplib's own, not const; only its handlers see it as const.
void dropBrotli(const httplib::Request& req) {
  auto isBrotli = [](std::string_view token) {
    std::string_view name = token.substr(0, token.find(';'));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    return name.size() == 2 && (name[0] | 0x20) == 'b' && (name[1] | 0x20) == 'r';
  };
  auto& headers = const_cast<httplib::Headers&>(req.headers);
  auto [from, to] = headers.equal_range("Accept-Encoding");
  for (auto it = from; it != to; ++it) {
    std::string kept;
    std::string_view value = it->second;
    for (size_t start = 0; start <= value.size();) {
      size_t comma = std::min(value.find(',', start), value.size());
      std::string_view token = value.substr(start, comma - start);
      while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) token.remove_prefix(1);
      while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
      if (!token.empty() && !isBrotli(token)) (kept += kept.empty() ? "" : ", ") += token;
      start = comma + 1;
    }
    it->second = kept;
  }
}

}  // namespace

HttpServer::HttpServer() {
  InstallRoutes(server_);
  server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    NoteRequestStart();
    dropBrotli(req);
    return AnswerUnroutedMethod(req, res);
  });
  // A failing handler gets a bare 500; nothing about it leaves the process.
  server_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) { WriteStatus(res, 500); });

  server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server_.set_keep_alive_timeout(kKeepAliveSeconds);
  server_.set_keep_alive_max_count(kKeepAliveRequests);
  // Without it every small answer waits for the client's delayed ACK.
  server_.set_tcp_nodelay(true);
  // SO_REUSEADDR only: httplib's default adds SO_REUSEPORT, which would let a
  // second server start on a port that is already served.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // httplib keeps no access or error log of its own unless given a logger;
  // none is set unless asked for, so the console shows only the program's own lines.
}

void HttpServer::EnableAccessLog() {
  server_.set_logger([out = Log::Stdout()](const httplib::Request& req, const httplib::Response& res) {
    out(AccessLogLine(req, res));
  });
}

bool HttpServer::Run(int64_t port, const std::string& address) {
  bool stopped = false;
  {
    std::lock_guard<std::mutex> g(stateMutex_);
    stopped = stopRequested_;
  }
  if (stopped) return finishRun(true);
  if (port <= 0 || port > 65535) return finishRun(false);
  if (!address.empty()) {
    // "[::1]" as written in a URL is the address ::1.
    std::string host = address.size() > 2 && address.front() == '[' && address.back() == ']'
                           ? address.substr(1, address.size() - 2)
                           : address;
    if (!server_.bind_to_port(host, static_cast<int>(port))) return finishRun(false);
  } else if (!server_.bind_to_port("::", static_cast<int>(port)) &&
             !server_.bind_to_port("0.0.0.0", static_cast<int>(port))) {
    // "::" takes IPv4 as well on a dual-stack host; "0.0.0.0" where IPv6 is off.
    return finishRun(false);
  }
  server_.WidenBacklog();
  return finishRun(server_.listen_after_bind());
}

bool HttpServer::finishRun(bool result) {
  std::lock_guard<std::mutex> g(stateMutex_);
  runEnded_ = true;
  runEndedCv_.notify_all();
  return result;
}

void HttpServer::Listener::WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

void HttpServer::Stop() {
  std::unique_lock<std::mutex> g(stateMutex_);
  stopRequested_ = true;
  // httplib ignores a stop that comes before it has begun to listen (and
  // must be stopped only once), so this waits for it to listen, unless Run
  // sees the request first and does not listen at all.
  bool stopped = false;
  while (!runEnded_) {
    if (!stopped && server_.is_running()) {
      server_.stop();
      stopped = true;
    }
    runEndedCv_.wait_for(g, std::chrono::milliseconds(20));
  }
}

}  // namespace vantorel
