#include "server/request_info.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace vantorel {

namespace {

std::atomic<bool> trustProxy{false};

struct RequestNotes {
  std::chrono::steady_clock::time_point start{};
  int64_t userId = 0;
};
thread_local RequestNotes notes;

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char ch : s) {
    if (ch <= 0x20 || ch == 0x7f || ch == '%' || ch == '"') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", ch);
      out += hex;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

}  // namespace

void SetTrustProxy(bool trust) { trustProxy = trust; }

std::string ClientAddress(const httplib::Request& req) {
  if (trustProxy) {
    // The proxy appends the address it saw to whatever the client sent, so
    // only the last entry is the proxy's own word.
    std::string forwarded;
    auto [from, to] = req.headers.equal_range("X-Forwarded-For");
    for (auto it = from; it != to; ++it) forwarded = it->second;
    size_t comma = forwarded.rfind(',');
    std::string last = trimmed(comma == std::string::npos ? std::string_view(forwarded)
                                                          : std::string_view(forwarded).substr(comma + 1));
    // Only an address (with a port or brackets, or a name such as "unknown")
    // is taken: anything else cannot have come from the proxy.
    bool plain = !last.empty() && last.size() <= 64 &&
                 last.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:[]_-") ==
                     std::string::npos;
    if (plain) return last;
  }
  // A dual-stack socket shows IPv4 peers as ::ffff:a.b.c.d.
  std::string_view peer = req.remote_addr;
  if (peer.starts_with("::ffff:") && peer.find('.') != std::string_view::npos) peer.remove_prefix(7);
  return std::string(peer);
}

void NoteRequestStart() { notes = {std::chrono::steady_clock::now(), 0}; }
void NoteRequestUser(int64_t userId) { notes.userId = userId; }

std::string AccessLogLine(const httplib::Request& req, const httplib::Response& res) {
  auto elapsed = notes.start == std::chrono::steady_clock::time_point{}
                     ? std::chrono::steady_clock::duration::zero()
                     : std::chrono::steady_clock::now() - notes.start;
  double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  char msText[32];
  std::snprintf(msText, sizeof msText, "%.1f", ms);
  // A streamed body (a download) has its length in the header only.
  std::string bytes = res.body.empty() && res.has_header("Content-Length") ? res.get_header_value("Content-Length")
                                                                            : std::to_string(res.body.size());
  std::string line = LogTimestamp() + " access " + printable(ClientAddress(req)) + " " + printable(req.method) +
                     " " + printable(req.path) + " " + std::to_string(res.status) + " " + printable(bytes) + " " +
                     msText + "ms " + (notes.userId > 0 ? "user=" + std::to_string(notes.userId) : "user=-");
  notes = {};
  return line;
}

std::string LogTimestamp(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return out;
}

}  // namespace vantorel
