// Request filters: no caching of static pictures, and the login check in
// front of the model and upload endpoints.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/controller.h"
#include "store/user_mgr.h"

namespace vantorel {

// Tells browsers and proxies not to keep the answer.
bool NoCacheFilter(Context& c);

// What the login filter asks the user registry.
struct UserQuestions {
  std::function<bool()> systemPasswordSet;
  std::function<UserCheck(int64_t id, const std::string& key)> checkUser;
};

// The questions answered by the process's user registry.
UserQuestions RegistryQuestions();

// 400 until the system password is set, 403 without a valid `userid` and
// `userkey` pair; a key renewed by the check is sent back as a new
// `userkey` cookie. Returns false when it has answered.
bool LoginFilter(Context& c, const UserQuestions& users);

}  // namespace vantorel
