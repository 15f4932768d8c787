// Cookies read from requests and set on answers.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>

namespace vantorel {

// A cookie lives a year.
inline constexpr int kCookieMaxAge = 31536000;

// The Set-Cookie value for `name`=`value`: expiry one year after `now`
// (RFC 1123, UTC), the whole site as its path, hidden from page scripts and
// not sent along with requests that other sites start.
std::string CookieHeaderValue(std::string_view name, std::string_view value,
                              std::chrono::system_clock::time_point now);

// Adds one Set-Cookie header for `name`=`value`, expiring a year from now.
void SetCookie(httplib::Response& res, std::string_view name, std::string_view value);

// Adds a Set-Cookie header that makes the browser drop `name` at once: an
// empty value that expired at the epoch, with the same path and flags.
void ExpireCookie(httplib::Response& res, std::string_view name);

// The value of the request's cookie `name`; empty when absent.
std::string GetCookie(const httplib::Request& req, std::string_view name);

}  // namespace vantorel
