// What the HTTP layer asks of the user registry: the system commands posted
// to /s and the login filter in front of the model endpoints. Both answer
// with a status, a body and the cookies to set; the HTTP layer only adapts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "user_mgr.h"

namespace vantorel {

// Cookie name and value; the HTTP layer adds expiry, path and attributes.
using CookieToSet = std::pair<std::string, std::string>;

struct CommandReply {
  int status = 200;  // a status other than 200 goes out with an empty body
  std::string body;
  std::vector<CookieToSet> cookies;
};

struct SystemRequest {
  std::string command;
  std::string passwd;
  std::string user;   // as typed; stored form-encoded
  std::string email;  // as typed; stored form-encoded
};

// POST /s: "set", "check" and "login".
CommandReply SystemCommand(UserMgr& mgr, const SystemRequest& req);

struct LoginDecision {
  int status = 0;  // 0: the request goes on; otherwise 400 or 403, empty body
  std::vector<CookieToSet> cookies;  // the renewed "userkey", if any
  int64_t userId = 0;
  std::string userName;  // stored form
};

// The login filter of /g and /upload, from the raw cookie texts.
LoginDecision LoginFilter(UserMgr& mgr, std::string_view useridCookie, std::string_view userkeyCookie);

// A decimal integer parameter or cookie; missing or malformed counts as 0.
int64_t ParseDecimalOrZero(std::string_view text);

}  // namespace vantorel
