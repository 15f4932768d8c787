// The user registry: the system password and the users with their keys.
// Everything lives in memory; one background writer stores the user list
// and the system record under <root>/conf.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "background_writer.h"
#include "local_time.h"
#include "password.h"
#include "user_records.h"

namespace vantorel {

struct UserCheck {
  bool valid = false;
  bool renewed = false;
  std::string key;   // the user's current key (new after a renewal)
  int64_t id = 0;    // the user, when valid
  std::string name;  // the user's stored (form-encoded) name, when valid
};

class UserMgr {
 public:
  UserMgr();
  ~UserMgr();
  UserMgr(const UserMgr&) = delete;
  UserMgr& operator=(const UserMgr&) = delete;

  // userDataDir = <dir>/conf, made when missing; returns the error text.
  std::string SetRootDir(const std::string& dir);
  // Loads users and the system record; returns the error text.
  std::string LoadFromFile();

  bool IsSystemInitialized();
  // "已经初始化了" when a system password is already set. A successful set
  // retires the setup code and removes its file.
  std::string DoSystemInit(const std::string& passwd);
  // While no system password is set: makes a new setup code, writes it to
  // conf/setup-code and returns it in `code`. Once one is set: removes any
  // leftover code file and leaves `code` empty. Returns the error text.
  std::string PrepareSetupCode(std::string& code);
  // Whether `typed` is the current setup code (false when there is none).
  bool CheckSetupCode(const std::string& typed);
  // <root>/conf/setup-code
  std::string SetupCodePath();
  bool CheckSystemPasswd(const std::string& passwd);
  // The new user in `out`, or the error "用户名已经存在".
  std::string NewUser(const std::string& name, const std::string& mail, bool admin, User& out);
  std::optional<User> GetUser(int64_t id);
  // Valid when the key belongs to the user; renews it on a new local day.
  UserCheck CheckUser(int64_t id, const std::string& key);

  // Waits until every change made so far is on disk.
  void Flush();
  // Flushes, then keeps conf/ as it is until ResumeWrites (backups).
  void PauseWrites();
  void ResumeWrites();
  // Writes what is queued, then stops the writer; for a clean process stop.
  void Shutdown();

  // Test hook: the clock that decides "today" and creation times.
  void SetClockForTest(Clock clock);
  // Test hook: a cheaper work factor for newly stored passwords.
  void SetPasswordIterationsForTest(int iterations);

 private:
  using UserList = std::vector<User>;
  void queueUsersLocked();
  void storeUsers(const std::string& dir, UserList& users);
  void storeSystem(const std::string& dir, SystemInfo& info);

  std::mutex lock_;
  std::string userDataDir_;
  std::unordered_map<int64_t, std::shared_ptr<User>> userIndex_;
  std::unordered_map<std::string, std::shared_ptr<User>> userIndexByName_;
  int64_t idSequence_ = 0;
  std::vector<std::shared_ptr<User>> users_;
  std::optional<SystemInfo> systemInfo_;
  std::string setupCode_;  // empty: none made, or retired by a successful set
  Clock clock_ = SystemNow;
  std::atomic<int> iterations_{kPasswordIterations};
  std::string lastUsersText_;  // writer thread only
  BackgroundWriter<UserList, SystemInfo> writer_;
};

// The process-wide registry, created on first use.
UserMgr& GetUserMgr();

}  // namespace vantorel
