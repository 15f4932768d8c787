/*
 * Keeps the system password and the users in memory and passes changes to a background writer.
 * Public methods work on the records under one lock, queue copies of what changed, and leave the
 * disk to storeUsers and storeSystem on the writer's side; slow password hashing is kept outside
 * the lock. At start SetRootDir comes first, since LoadFromFile and PrepareSetupCode refuse to
 * work without a directory, and loading precedes PrepareSetupCode, which depends on whether a
 * system password exists.
 */
#include "user_mgr.h"

#include <unistd.h>

#include "password.h"
#include "setup_code.h"
#include "stored_file.h"

namespace vantorel {

namespace {
constexpr size_t kUserQueue = 128;
constexpr size_t kSystemQueue = 2;
}  // namespace

// The callbacks use this object's fields. writer_ is declared last in the class, so those fields
// exist before it is built.
UserMgr::UserMgr()
    : writer_(
          kUserQueue, kSystemQueue,
          [this](const std::string& dir, UserList& users) { storeUsers(dir, users); },
          [this](const std::string& dir, SystemInfo& info) { storeSystem(dir, info); }) {}

// Stops the writer while the fields its callbacks use, such as lastUsersText_, are still alive.
UserMgr::~UserMgr() { writer_.Shutdown(); }

std::string UserMgr::SetRootDir(const std::string& dir) {
  std::string confDir = dir + "/conf";
  if (auto err = CheckAndMakeDir(confDir); !err.empty()) return err;
  {
    std::lock_guard<std::mutex> g(lock_);
    userDataDir_ = confDir;
  }
  writer_.SetDir(confDir);
  return {};
}

// Run once at start: records are added to what is in memory, so a second call would list them
// twice. Missing files are no error and leave the registry empty, as on a first start.
std::string UserMgr::LoadFromFile() {
  std::lock_guard<std::mutex> g(lock_);
  if (userDataDir_.empty()) return "user registry: root directory not set";
  std::string content;
  if (auto err = ReadFromFile(userDataDir_ + "/user.file", content); !err.empty()) return err;
  if (!content.empty()) {
    UserList list;
    if (auto err = UsersFromJson(content, list); !err.empty()) return err;
    for (auto& u : list) {
      auto user = std::make_shared<User>(std::move(u));
      // Both indexes and users_ share one User object, so a key renewed through one is seen
      // through the others.
      userIndex_[user->ID] = user;
      userIndexByName_[user->Name] = user;
      // Keeps new ids clear of loaded ones: after loading id 5 the counter is 6, and NewUser,
      // which increments first, gives out 7.
      if (user->ID >= idSequence_) idSequence_ = user->ID + 1;
      users_.push_back(std::move(user));
    }
  }
  if (auto err = ReadFromFile(userDataDir_ + "/system.file", content); !err.empty()) return err;
  if (!content.empty()) {
    SystemInfo info;
    bool present = false;
    if (auto err = SystemInfoFromJson(content, info, present); !err.empty()) return err;
    // A file that holds no record leaves systemInfo_ unset, so the system still counts as not
    // initialized.
    if (present) systemInfo_ = std::move(info);
  }
  return {};
}

bool UserMgr::IsSystemInitialized() {
  std::lock_guard<std::mutex> g(lock_);
  return systemInfo_.has_value();
}

std::string UserMgr::DoSystemInit(const std::string& passwd) {
  // The slow hash is made before taking the lock, so that logins and key
  // checks are not held up by it.
  std::string stored = HashPassword(passwd, iterations_);
  std::lock_guard<std::mutex> g(lock_);
  // Looked at only now because the hash was made without the lock: of two callers arriving
  // together, the first to get here wins.
  if (systemInfo_) return "已经初始化了";
  if (stored.empty()) return "内部错误，无法生成密码";
  systemInfo_ = SystemInfo{stored};
  writer_.PushB(*systemInfo_);
  setupCode_.clear();
  // With no directory set the path would be "/setup-code", at the root of the filesystem.
  if (!userDataDir_.empty()) ::unlink((userDataDir_ + "/setup-code").c_str());
  return {};
}

std::string UserMgr::SetupCodePath() {
  std::lock_guard<std::mutex> g(lock_);
  return userDataDir_ + "/setup-code";
}

std::string UserMgr::PrepareSetupCode(std::string& code) {
  code.clear();
  std::lock_guard<std::mutex> g(lock_);
  if (userDataDir_.empty()) return "user registry: root directory not set";
  const std::string path = userDataDir_ + "/setup-code";
  if (systemInfo_) {
    setupCode_.clear();
    ::unlink(path.c_str());
    return {};
  }
  std::string fresh = MakeSetupCode();
  if (fresh.empty()) return "内部错误，无法生成设置码 (no random source for the setup code)";
  // Written to the file before it becomes valid, so a code nobody could read there is never put in
  // force.
  if (auto err = WriteSetupCodeFile(path, fresh); !err.empty()) return err;
  setupCode_ = fresh;
  code = std::move(fresh);
  return {};
}

bool UserMgr::CheckSetupCode(const std::string& typed) {
  std::lock_guard<std::mutex> g(lock_);
  return SetupCodeMatches(setupCode_, typed);
}

bool UserMgr::CheckSystemPasswd(const std::string& passwd) {
  std::string stored;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (!systemInfo_) return false;
    // Copied out so that the slow check below runs without the lock.
    stored = systemInfo_->Password;
  }
  PasswordCheck check = CheckPassword(stored, passwd);
  if (!check.ok) return false;
  if (check.legacy) {
    // A password kept in the older digest form is rewritten in the salted
    // form as soon as someone proves they know it.
    std::string upgraded = HashPassword(passwd, iterations_);
    std::lock_guard<std::mutex> g(lock_);
    // The lock was released during hashing, so the record may have changed. If two checks both
    // found the old form, the first stores its new hash and the second, no longer matching
    // `stored`, leaves it alone.
    if (!upgraded.empty() && systemInfo_ && systemInfo_->Password == stored) {
      systemInfo_->Password = upgraded;
      writer_.PushB(*systemInfo_);
    }
  }
  return true;
}

std::string UserMgr::NewUser(const std::string& name, const std::string& mail, bool admin, User& out) {
  std::lock_guard<std::mutex> g(lock_);
  if (userIndexByName_.count(name)) return "用户名已经存在";
  auto user = std::make_shared<User>();
  // The counter starts at 0, so the first user gets id 1.
  user->ID = ++idSequence_;
  user->Name = name;
  user->Email = mail;
  TimePoint now = clock_();
  user->Time = LocalDateTime(now);
  user->Last = LocalDate(now);
  // The first user becomes admin whatever the caller asked for.
  user->Admin = admin || users_.empty();
  // Done before the record enters any index, so on failure giving back the id is all there is to
  // undo.
  if (!user->updateKey()) {
    --idSequence_;
    return "内部错误，无法生成用户密钥";
  }
  userIndex_[user->ID] = user;
  userIndexByName_[user->Name] = user;
  users_.push_back(user);
  out = *user;
  queueUsersLocked();
  return {};
}

std::optional<User> UserMgr::GetUser(int64_t id) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = userIndex_.find(id);
  if (it == userIndex_.end()) return std::nullopt;
  return *it->second;
}

UserCheck UserMgr::CheckUser(int64_t id, const std::string& key) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = userIndex_.find(id);
  if (it == userIndex_.end()) return {};
  User& u = *it->second;
  // May replace the key inside the record. The answer below reads u.Key afterwards, so the caller
  // gets the new key after a renewal.
  KeyCheck k = u.checkKey(key, LocalDate(clock_()));
  if (k.renewed) queueUsersLocked();
  UserCheck out;
  out.valid = k.valid;
  out.renewed = k.renewed;
  if (k.valid) {
    out.key = u.Key;
    out.id = u.ID;
    out.name = u.Name;
  }
  return out;
}

void UserMgr::Flush() { writer_.Flush(); }

void UserMgr::PauseWrites() {
  // Flushing first puts changes made so far on disk, so a backup does not miss what was still
  // queued.
  writer_.Flush();
  writer_.Pause();
}

void UserMgr::ResumeWrites() { writer_.Resume(); }
// ShutdownStore needs this because the process-wide registry is never destroyed, so its destructor
// does not do the job.
void UserMgr::Shutdown() { writer_.Shutdown(); }

void UserMgr::SetClockForTest(Clock clock) {
  std::lock_guard<std::mutex> g(lock_);
  clock_ = std::move(clock);
}

void UserMgr::SetPasswordIterationsForTest(int iterations) { iterations_ = iterations; }

// Call with lock_ held. The whole list is queued for each change, so a later snapshot replaces an
// earlier one in full.
void UserMgr::queueUsersLocked() {
  // Copies taken under the lock: the writer never sees a record mid-change.
  UserList snapshot;
  snapshot.reserve(users_.size());
  for (const auto& u : users_) snapshot.push_back(*u);
  writer_.PushA(std::move(snapshot));
}

// Runs for the writer and must not take lock_: pushes are made with that lock held, and a push
// that had to wait for this call would then never end.
void UserMgr::storeUsers(const std::string& dir, UserList& users) {
  std::string text;
  try {
    text = UsersToJson(users);
  } catch (const std::exception& e) {
    Log::Stdout()("ERROR, json Marshal", e.what());
    return;
  }
  // Snapshots that give the same text as the last one handled cause no further write.
  if (text == lastUsersText_) return;
  FlushToFile(dir + "/user.file", text);
  lastUsersText_ = std::move(text);
}

void UserMgr::storeSystem(const std::string& dir, SystemInfo& info) {
  std::string text;
  try {
    text = DumpJson(ToJson(info));
  } catch (const std::exception& e) {
    Log::Stdout()("ERROR, json Marshal", e.what());
    return;
  }
  FlushToFile(dir + "/system.file", text);
}

UserMgr& GetUserMgr() {
  // Never destroyed: request threads may still use it while the process ends.
  static UserMgr* mgr = new UserMgr();
  return *mgr;
}

}  // namespace vantorel
