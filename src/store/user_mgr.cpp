#include "user_mgr.h"

#include "stored_file.h"

namespace vantorel {

// Placeholder until the user registry lands: every request passes.
std::string UserMgr::SetRootDir(const std::string& dir) { return CheckAndMakeDir(dir + "/conf"); }
std::string UserMgr::LoadFromFile() { return {}; }
bool UserMgr::HasSystemInited() { return true; }
UserCheck UserMgr::CheckUser(int64_t, const std::string&) { return {true, false, {}}; }

UserMgr& GetUserMgr() {
  static UserMgr mgr;
  return mgr;
}

}  // namespace vantorel
