// The user registry: users and ids, the system password and its setup code,
// daily key renewal, and what the writer leaves in conf/.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "store/password.h"
#include "store/setup_code.h"
#include "store/user_mgr.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

using testing_util::Exists;
using testing_util::StoredText;
using testing_util::TempRoot;
using testing_util::WriteRaw;

// Takes UserMgr through creating users, checking and renewing their keys, setting the system
// password, handling the setup code, and loading again from conf/. The fixture owns the directory
// and the clock, so mgr_ = open() amounts to a restart on the same files, and assigning now_ moves
// the day. open() finishes loading before the old manager is destroyed, so changes must be flushed
// first. Where a test plants a user or system file by hand, mgr_.reset() comes before it, so that
// the old manager cannot write over it.
TimePoint LocalTime(int y, int mon, int d, int h) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class UserRegistry : public ::testing::Test {
 protected:
  void SetUp() override { mgr_ = open(); }
  std::unique_ptr<UserMgr> open() {
    auto m = std::make_unique<UserMgr>();
    m->SetPasswordIterationsForTest(1000);
    m->SetClockForTest([this] { return now_; });
    // EXPECT, not ASSERT: an ASSERT returns without a value and so does not compile in a function
    // that returns one.
    EXPECT_EQ(m->SetRootDir(root_.path()), "");
    EXPECT_EQ(m->LoadFromFile(), "");
    return m;
  }
  User add(const std::string& name) {
    User u;
    EXPECT_EQ(mgr_->NewUser(name, name + "%40x", false, u), "");
    return u;
  }
  std::string userFile() {
    mgr_->Flush();
    return StoredText(root_ / "conf/user.file");
  }

  TempRoot root_;
  TimePoint now_ = LocalTime(2024, 3, 5, 10);
  // Declared last, so it is destroyed first, while its directory and the now_ that its clock reads
  // still exist.
  std::unique_ptr<UserMgr> mgr_;
};

TEST_F(UserRegistry, NewUsersGetIdsKeysAndOnlyTheFirstIsAdmin) {
  User a = add("alice"), b = add("bob");
  EXPECT_EQ(a.ID, 1);
  EXPECT_EQ(b.ID, 2);
  EXPECT_TRUE(a.Admin);
  EXPECT_FALSE(b.Admin);
  EXPECT_EQ(a.Time, "2024-03-05 10:00:00");
  EXPECT_EQ(a.Last, "2024-03-05");
  EXPECT_EQ(a.Key.size(), 32u);
  EXPECT_NE(a.Key, b.Key);

  User dup;
  EXPECT_EQ(mgr_->NewUser("alice", "other", false, dup), "用户名已经存在");
  EXPECT_FALSE(mgr_->GetUser(3));
  ASSERT_TRUE(mgr_->GetUser(2));
  EXPECT_EQ(mgr_->GetUser(2)->Email, "bob%40x");
}

TEST_F(UserRegistry, UserFileIsTheListInCreationOrder) {
  User a = add("a+b");
  EXPECT_EQ(userFile(), R"([{"userid":1,"user":"a+b","date":"2024-03-05 10:00:00","last":"2024-03-05","key":")" +
                            a.Key + R"(","email":"a+b%40x","admin":true}])");
}

TEST_F(UserRegistry, KeyRenewsOnTheFirstCheckOfANewDay) {
  User a = add("alice");
  UserCheck same = mgr_->CheckUser(a.ID, a.Key);
  EXPECT_TRUE(same.valid);
  EXPECT_FALSE(same.renewed);
  EXPECT_EQ(same.key, a.Key);
  EXPECT_EQ(same.name, "alice");
  std::string before = userFile();

  // Only 23 hours after the key was made, so it is the date that counts and not the time passed.
  now_ = LocalTime(2024, 3, 6, 9);
  // On a new day the old key is accepted one last time and exchanged. The caller must take up
  // next.key, because the old one fails from the next check on.
  UserCheck next = mgr_->CheckUser(a.ID, a.Key);
  EXPECT_TRUE(next.valid);
  EXPECT_TRUE(next.renewed);
  EXPECT_NE(next.key, a.Key);
  EXPECT_FALSE(mgr_->CheckUser(a.ID, a.Key).valid) << "the old key is gone";
  UserCheck again = mgr_->CheckUser(a.ID, next.key);
  EXPECT_TRUE(again.valid);
  EXPECT_FALSE(again.renewed);

  std::string after = userFile();
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("\"last\":\"2024-03-06\""), std::string::npos);
  EXPECT_NE(after.find(next.key), std::string::npos);
}

TEST_F(UserRegistry, BadKeysAndUnknownUsersAreNotValid) {
  User a = add("alice");
  std::string wrong = a.Key;
  // Changes the first character whatever it is, so the key is wrong but keeps its length.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  for (const auto& [id, key] : std::vector<std::pair<int64_t, std::string>>{
           {a.ID, wrong}, {a.ID, ""}, {a.ID, a.Key.substr(1)}, {99, a.Key}, {0, a.Key}}) {
    UserCheck c = mgr_->CheckUser(id, key);
    EXPECT_FALSE(c.valid) << id << " " << key;
    EXPECT_FALSE(c.renewed);
    EXPECT_EQ(c.key, "");
  }
}

TEST_F(UserRegistry, OnlyChangesAreWritten) {
  add("alice");
  std::string file = root_ / "conf/user.file";
  // Writes out alice first. With nothing pending and the file then removed, a later write would
  // show by bringing the file back.
  userFile();
  testing_util::fs::remove(file);
  mgr_->CheckUser(1, "nope");
  mgr_->CheckUser(1, mgr_->GetUser(1)->Key);  // same day: no renewal
  mgr_->Flush();
  EXPECT_FALSE(Exists(file));
  add("bob");
  mgr_->Flush();
  EXPECT_TRUE(Exists(file));
}

TEST_F(UserRegistry, ReloadKeepsUsersAndSkipsAnId) {
  add("a");
  add("b");
  add("c");
  mgr_->Flush();
  mgr_ = open();
  ASSERT_TRUE(mgr_->GetUser(3));
  EXPECT_EQ(mgr_->GetUser(3)->Name, "c");
  User d = add("d");
  // Loading ids 1 to 3 leaves the sequence at 4, and the new user takes the number after that; 4
  // stays unused.
  EXPECT_EQ(d.ID, 5);  // the sequence is the last id handed out, and rises before use
  EXPECT_FALSE(d.Admin);
  User again;
  EXPECT_EQ(mgr_->NewUser("a", "m", false, again), "用户名已经存在");
}

TEST_F(UserRegistry, SystemPasswordIsSetOnceAndStoredSalted) {
  EXPECT_FALSE(mgr_->IsSystemInitialized());
  EXPECT_FALSE(mgr_->CheckSystemPasswd(""));
  EXPECT_EQ(mgr_->DoSystemInit("s3cret"), "");
  EXPECT_EQ(mgr_->DoSystemInit("other"), "已经初始化了");
  EXPECT_TRUE(mgr_->IsSystemInitialized());
  EXPECT_TRUE(mgr_->CheckSystemPasswd("s3cret"));
  EXPECT_FALSE(mgr_->CheckSystemPasswd("other"));

  mgr_->Flush();
  std::string sys = StoredText(root_ / "conf/system.file");
  // The iteration count is stored along with the hash, here the 1000 set in open().
  EXPECT_EQ(sys.rfind(R"({"passwd":"pbkdf2-sha256$1000$)", 0), 0u) << sys;
  EXPECT_EQ(sys.find("s3cret"), std::string::npos);

  mgr_ = open();
  EXPECT_TRUE(mgr_->IsSystemInitialized());
  EXPECT_TRUE(mgr_->CheckSystemPasswd("s3cret"));
}

TEST_F(UserRegistry, TheSetupCodeLivesUntilThePasswordIsSet) {
  const std::string file = root_ / "conf/setup-code";
  std::string code;
  ASSERT_EQ(mgr_->PrepareSetupCode(code), "");
  ASSERT_EQ(code.size(), kSetupCodeLength);
  EXPECT_EQ(StoredText(file), code + "\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(mgr_->CheckSetupCode(code));

  std::string next;  // a new start before the password: a new code replaces the old
  ASSERT_EQ(mgr_->PrepareSetupCode(next), "");
  EXPECT_NE(next, code);
  EXPECT_FALSE(mgr_->CheckSetupCode(code));
  EXPECT_EQ(StoredText(file), next + "\n");

  EXPECT_EQ(mgr_->DoSystemInit("s3cret"), "");
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(mgr_->CheckSetupCode(next));

  // A code file left by a crash between setting and removing goes at the next start.
  WriteRaw(file, "LEFTOVER22\n");
  // The password has to be on disk before the new manager loads; otherwise it would count as unset
  // and a new code would be made.
  mgr_->Flush();
  mgr_ = open();
  // Starts non-empty to show that the output is cleared when no code is needed.
  std::string none = "x";
  ASSERT_EQ(mgr_->PrepareSetupCode(none), "");
  EXPECT_EQ(none, "");
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(mgr_->CheckSetupCode("LEFTOVER22"));
}

// Case, spaces and hyphens in the typed text do not count, but length does: one character fewer or
// more is refused.
TEST(SetupCodes, AreReadAsPeopleTypeThem) {
  struct Case {
    const char* code;
    const char* typed;
    bool matches;
  } cases[] = {
      {"ABCD2345XY", "ABCD2345XY", true},
      {"ABCD2345XY", "abcd2345xy", true},
      {"ABCD2345XY", " ABCD-2345 XY ", true},
      {"ABCD2345XY", "ABCD2345XZ", false},
      {"ABCD2345XY", "ABCD2345X", false},
      {"ABCD2345XY", "ABCD2345XYZ", false},
      {"ABCD2345XY", "", false},
      {"", "", false},  // no code made: nothing sets the password through it
  };
  for (const auto& c : cases) EXPECT_EQ(SetupCodeMatches(c.code, c.typed), c.matches) << c.code << " / " << c.typed;
  std::string a = MakeSetupCode(), b = MakeSetupCode();
  EXPECT_NE(a, b);
  for (const std::string& code : {a, b}) {
    ASSERT_EQ(code.size(), kSetupCodeLength);
    EXPECT_EQ(code.find_first_not_of(kSetupCodeAlphabet), std::string::npos) << code;
  }
}

TEST_F(UserRegistry, OlderDigestIsAcceptedAndRewritten) {
  mgr_.reset();
  // Plain JSON with an upper-case name and an unknown member, so the load also has to take
  // uncompressed text, ignore case and skip "x". conf/ exists already because SetUp opened a
  // manager there.
  WriteRaw(root_ / "conf/system.file", R"({"PASSWD":")" + encodePassword("old pw") + R"(","x":1})");
  mgr_ = open();
  EXPECT_FALSE(mgr_->CheckSystemPasswd("wrong"));
  mgr_->Flush();
  EXPECT_NE(StoredText(root_ / "conf/system.file").find(encodePassword("old pw")), std::string::npos)
      << "a failed check changes nothing";

  // The clear password is at hand only in a successful check, so this is where the older digest
  // can be replaced by a salted one.
  EXPECT_TRUE(mgr_->CheckSystemPasswd("old pw"));
  mgr_->Flush();
  std::string sys = StoredText(root_ / "conf/system.file");
  EXPECT_EQ(sys.find(encodePassword("old pw")), std::string::npos);
  EXPECT_NE(sys.find("pbkdf2-sha256$"), std::string::npos);
  mgr_ = open();
  EXPECT_TRUE(mgr_->CheckSystemPasswd("old pw"));
}

TEST_F(UserRegistry, LoadReadsNamesIgnoringCaseAndStopsOnBadFiles) {
  mgr_.reset();
  WriteRaw(root_ / "conf/user.file", R"([{"USERID":4,"User":"zed","KEY":"k","extra":[1]}])");
  mgr_ = open();
  ASSERT_TRUE(mgr_->GetUser(4));
  EXPECT_EQ(mgr_->GetUser(4)->Name, "zed");
  mgr_.reset();

  // Cut-off JSON, an object in place of the list, an id given as a string, a zero-byte file and
  // text that is not JSON: each must make the load return an error.
  struct Case {
    const char* file;
    const char* content;
  } cases[] = {
      {"conf/user.file", "[{\"userid\":1,"},
      {"conf/user.file", "{\"userid\":1}"},
      {"conf/user.file", "[{\"userid\":\"1\"}]"},
      {"conf/user.file", ""},  // an empty file is a read error
      {"conf/system.file", "not json"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    // WriteRaw makes no directories, and SetRootDir runs only after the file is in place.
    testing_util::fs::create_directory(root / "conf");
    WriteRaw(root / c.file, c.content);
    UserMgr m;
    ASSERT_EQ(m.SetRootDir(root.path()), "");
    EXPECT_NE(m.LoadFromFile(), "") << c.file << ": " << c.content;
  }
}

TEST(UserRegistryDirs, ConfAsAFileIsAnError) {
  TempRoot root;
  WriteRaw(root / "conf", "x");
  UserMgr m;
  EXPECT_EQ(m.SetRootDir(root.path()), root / "conf" + "是文件不是目录");
}

TEST(UserRegistryDirs, NothingIsWrittenBeforeTheRootIsSet) {
  TempRoot root;
  {
    // The block ends the manager's life before the directory is looked at, so a write from its
    // destructor would be noticed as well.
    UserMgr m;
    m.SetPasswordIterationsForTest(1000);
    User u;
    ASSERT_EQ(m.NewUser("a", "b", false, u), "");
    m.Flush();  // returns: nowhere to write
    m.Shutdown();
  }
  EXPECT_TRUE(testing_util::fs::is_empty(root.path()));
}

}  // namespace
}  // namespace vantorel
