// The user registry: the system password and the users with their keys.
#pragma once

#include <cstdint>
#include <string>

namespace vantorel {

struct UserCheck {
  bool valid = false;
  bool renewed = false;
  std::string key;  // the user's current key (new after a renewal)
};

class UserMgr {
 public:
  std::string SetRootDir(const std::string& dir);
  std::string LoadFromFile();
  bool HasSystemInited();
  UserCheck CheckUser(int64_t id, const std::string& key);
};

UserMgr& GetUserMgr();

}  // namespace vantorel
