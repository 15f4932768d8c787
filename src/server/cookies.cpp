/*
 * Builds Set-Cookie lines for answers and looks up a cookie's value in a request's Cookie headers.
 * Setting and expiring share one line builder, so both carry the same path; a browser drops a
 * cookie only when name and path match. Values are neither encoded nor decoded on the way, so a
 * value must not contain a semicolon, where reading would cut it.
 */
#include "server/cookies.h"

#include <cstdio>
#include <ctime>

namespace vantorel {

namespace {

// The names come from fixed tables, so the locale cannot change them. The epoch gives "Thu, 01 Jan
// 1970 00:00:00 UTC".
std::string rfc1123(std::chrono::system_clock::time_point t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d UTC", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string cookieLine(std::string_view name, std::string_view value, std::chrono::system_clock::time_point expires,
                       int maxAge) {
  std::string out;
  out.append(name).append("=").append(value);
  out += "; Expires=" + rfc1123(expires);
  // Browsers that know Max-Age prefer it to Expires, so a wrong client clock does not matter to
  // them.
  out += "; Max-Age=" + std::to_string(maxAge);
  out += "; Path=/";
  out += "; HttpOnly; SameSite=Lax";
  return out;
}

}  // namespace

std::string CookieHeaderValue(std::string_view name, std::string_view value,
                              std::chrono::system_clock::time_point now) {
  return cookieLine(name, value, now + std::chrono::seconds(kCookieMaxAge), kCookieMaxAge);
}

void ExpireCookie(httplib::Response& res, std::string_view name) {
  // The headers are a multimap: emplace adds a line and keeps the Set-Cookie lines of other
  // cookies.
  res.headers.emplace("Set-Cookie", cookieLine(name, "", std::chrono::system_clock::time_point{}, 0));
}

void SetCookie(httplib::Response& res, std::string_view name, std::string_view value) {
  res.headers.emplace("Set-Cookie", CookieHeaderValue(name, value, std::chrono::system_clock::now()));
}

std::string GetCookie(const httplib::Request& req, std::string_view name) {
  auto range = req.headers.equal_range("Cookie");
  for (auto it = range.first; it != range.second; ++it) {
    std::string_view rest = it->second;
    while (!rest.empty()) {
      size_t semi = rest.find(';');
      std::string_view pair = trim(rest.substr(0, semi));
      // Without the npos case, npos + 1 would wrap to 0 and the last pair would be read again
      // forever.
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      // Only the first "=" splits, so "k=a=b" yields "a=b".
      size_t eq = pair.find('=');
      if (eq == std::string_view::npos || trim(pair.substr(0, eq)) != name) continue;
      std::string_view value = trim(pair.substr(eq + 1));
      // The length check leaves a lone quote as it is.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
  }
  return {};
}

}  // namespace vantorel
