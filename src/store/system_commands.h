// The system commands posted to /s: the answer is a status, a body and the
// cookies to set, which the HTTP layer only adapts.
#pragma once

#include <string>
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
  bool passwordChecked = false;  // the system password was checked ...
  bool passwordRight = false;    // ... and was right
};

struct SystemRequest {
  std::string command;
  std::string passwd;
  std::string user;   // as typed; stored form-encoded
  std::string email;  // as typed; stored form-encoded
  std::string code;   // the setup code, needed by "set"
  bool chinese = false;  // the language of messages written for this request
};

// POST /s: "set", "check" and "login".
CommandReply SystemCommand(UserMgr& mgr, const SystemRequest& req);

}  // namespace vantorel
