// A registered user and the system record, with their stored JSON form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json_conventions.h"

namespace vantorel {

struct KeyCheck {
  bool valid = false;
  bool renewed = false;
};

struct User {
  int64_t ID = 0;
  std::string Name;   // form-encoded as registered
  std::string Time;   // creation, local "YYYY-MM-DD hh:mm:ss"
  std::string Last;   // last key renewal, local "YYYY-MM-DD"
  std::string Key;    // 32 lowercase hexadecimal digits
  std::string Email;  // form-encoded as registered
  bool Admin = false;

  // A fresh key from the secure random source. False when the source failed
  // (the key is then left as it was).
  bool updateKey();
  // The presented key against the current one; on the first valid check of
  // a new day (`today`, local date) the key is renewed and the presented
  // one stops working.
  KeyCheck checkKey(std::string_view key, const std::string& today);
};

struct SystemInfo {
  std::string Password;  // stored password form (see password.h)
};

OrderedJson ToJson(const User& u);
OrderedJson ToJson(const SystemInfo& s);
std::string UsersToJson(const std::vector<User>& users);

// Error text, empty on success. "null" gives no users.
std::string UsersFromJson(std::string_view text, std::vector<User>& out);
// Error text, empty on success. `present` is false for "null".
std::string SystemInfoFromJson(std::string_view text, SystemInfo& out, bool& present);

}  // namespace vantorel
