// Backups of a running server (vantorel --backup) and their restore
// (vantorel --restore) on the real executable: a copy taken during uploads
// starts a server that reads all of it, and a restore refuses what is not
// a whole backup of this format, or a folder that holds data already.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "server/session.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using testing::ServerProcess;
using testing::Session;
using testing::TempDir;

// Runs the executable once as a command, with `args`; its status and output.
struct Ran {
  std::optional<int> status;
  std::string out;
};
Ran runCommand(const std::vector<std::string>& args) {
  ServerProcess cmd;
  cmd.Spawn(args);
  Ran r{cmd.WaitForExit(std::chrono::seconds(60)), cmd.Stdout() + cmd.Stderr()};
  return r;
}

std::vector<std::string> tarMembers(const fs::path& archive) {
  std::vector<std::string> names;
  std::string bytes = testing::ReadWholeFile(archive);
  for (size_t at = 0; at + 512 <= bytes.size();) {
    std::string name = bytes.substr(at, 100).c_str();
    if (name.empty()) break;
    names.push_back(name);
    size_t size = std::stoull(bytes.substr(at + 124, 12), nullptr, 8);
    at += 512 + (size + 511) / 512 * 512;
  }
  return names;
}

TEST(Backup, ACopyTakenDuringUploadsRestoresIntoAServerThatReadsAllOfIt) {
  TempDir work;
  ServerProcess srv;
  srv.SetPort(testing::FreePort());
  srv.SetEnv("VANTOREL_PASSWORD", "pw");
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--data", (work.path() / "live").string()}));
  Session user(srv, "uploader", "pw");
  const std::string model = testing::Fixture("store/two_tables.pdm");
  int64_t first = user.UploadAndWait("a.pdm", model, "A", "1");

  std::atomic<bool> stop{false};
  std::atomic<int> versions{1};
  std::thread uploads([&] {
    for (int i = 2; !stop; ++i, ++versions) user.UploadAndWait("a.pdm", model, "A", std::to_string(i), first);
  });
  std::vector<fs::path> backups;
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    backups.push_back(work.path() / ("copy-" + std::to_string(i) + ".tar"));
    Ran r = runCommand({"--backup", backups.back().string(), "--data", (work.path() / "live").string()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("backup written"), std::string::npos) << r.out;
  }
  stop = true;
  uploads.join();
  // The writers went on after each copy: a restart finds every version.
  srv.Stop();
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--data", (work.path() / "live").string()}));
  EXPECT_EQ(user.Json("/g?dealseq=-1&fileid=" + std::to_string(first)).size(), static_cast<size_t>(versions.load()));

  for (const auto& backup : backups) {
    SCOPED_TRACE(backup.string());
    auto members = tarMembers(backup);
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members.front(), "vantorel-backup");
    for (const auto& m : members) EXPECT_TRUE(m != "conf/backup-key" && m != "conf/setup-code") << m;
    EXPECT_EQ((fs::status(backup).permissions() & fs::perms::others_all), fs::perms::none);

    const fs::path restored = work.path() / ("restored-" + backup.stem().string());
    Ran r = runCommand({"--restore", backup.string(), "--data", restored.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    ServerProcess again;
    again.SetPort(testing::FreePort());
    ASSERT_TRUE(again.Start({"-p", std::to_string(again.port()), "--data", restored.string()})) << again.Stdout();
    // The users came along: the uploader's cookies still work there.
    Session back = Session::Resume(again, user.cookies());
    auto history = back.Json("/g?dealseq=-1&fileid=" + std::to_string(first));
    ASSERT_GE(history.size(), 1u);
    for (const auto& h : history) {
      auto file = back.Get("/upload?fileid=" + std::to_string(first) + "&verseq=" + std::to_string(h["seq"].get<int>()));
      ASSERT_TRUE(file);
      EXPECT_EQ(file->body, model) << h.dump();
    }
    EXPECT_FALSE(back.Paragraphs(first).empty());
  }
}

TEST(Backup, RestoreRefusesWhatIsNotAWholeBackupOfThisFormat) {
  TempDir work;
  ServerProcess srv;
  srv.SetPort(testing::FreePort());
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--data", (work.path() / "live").string()}));
  const fs::path good = work.path() / "good.tar";
  // One stored file, so that the archive has a member after the format's.
  std::ofstream(work.path() / "live/upload/stored", std::ios::binary) << "an upload";
  ASSERT_EQ(runCommand({"--backup", good.string(), "--data", (work.path() / "live").string()}).status, 0);
  const std::string bytes = testing::ReadWholeFile(good);
  ASSERT_EQ(bytes.compare(1024 + 257, 5, "ustar"), 0) << "a second member's header";
  auto write = [&](const std::string& name, const std::string& content) {
    std::ofstream(work.path() / name, std::ios::binary) << content;
    return (work.path() / name).string();
  };
  std::string otherFormat = bytes;
  otherFormat.replace(otherFormat.find("format 1\n"), 9, "format 2\n");
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {write("other-format.tar", otherFormat), "a backup of another format: \"format 2\""},
      {write("cut.tar", bytes.substr(0, bytes.size() / 2 + 100)), "the archive is cut short"},
      {write("not-a-backup.tar", "just some text\n"), "not a Vantorel backup"},
      {(work.path() / "missing.tar").string(), "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path target = work.path() / "target";
    Ran r = runCommand({"--restore", c.file, "--data", target.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // Nothing was written.
    EXPECT_TRUE(!fs::exists(target) || fs::is_empty(target)) << r.out;
  }
  // Members that would land outside the three folders, on a file the
  // server makes itself, or that are not plain files: the second member
  // (after the format's) renamed or retyped, its header's sum made right, so
  // that only the name or the type is wrong.
  auto member = [&](const std::string& name, char type) {
    std::string b = bytes;
    const size_t at = 1024;
    std::string header = b.substr(at, 512);
    header.replace(0, 100, std::string(100, '\0'));
    header.replace(0, name.size(), name);
    header[156] = type;
    header.replace(148, 8, std::string(8, ' '));
    unsigned sum = 0;
    for (unsigned char ch : header) sum += ch;
    char field[8];
    std::snprintf(field, sizeof field, "%06o", sum);
    header.replace(148, 7, std::string(field, 6) + '\0');
    b.replace(at, 512, header);
    return b;
  };
  const std::pair<std::string, char> hostile[] = {
      {"../escaped", '0'}, {"data/../../escaped", '0'}, {"/tmp/escaped", '0'}, {"conf/backup-key", '0'},
      {"upload/sub/escaped", '0'}, {"data/0.model", '2'}, {"data/sub", '5'},
  };
  for (const auto& [name, type] : hostile) {
    SCOPED_TRACE(name + " type " + type);
    const fs::path target = work.path() / "hostile";
    Ran r = runCommand({"--restore", write("hostile.tar", member(name, type)), "--data", target.string()});
    EXPECT_EQ(r.status, 1) << r.out;
    // Refused for what the member is, not for a broken header.
    EXPECT_NE(r.out.find(type == '0' ? "an unexpected member: " + name : "not a file"), std::string::npos) << r.out;
    EXPECT_TRUE(!fs::exists(target) || fs::is_empty(target)) << r.out;
    EXPECT_FALSE(fs::exists(work.path() / "escaped")) << r.out;
  }
  // The header rewriting itself leaves a good member good.
  {
    const std::string same = member(bytes.substr(1024, 100).c_str(), bytes[1024 + 156]);
    Ran r = runCommand({"--restore", write("same.tar", same), "--data", (work.path() / "same").string()});
    EXPECT_EQ(r.status, 0) << r.out;
  }

  // A data folder that holds data is never written over.
  Ran r = runCommand({"--restore", good.string(), "--data", (work.path() / "live").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("holds data already"), std::string::npos) << r.out;
}

TEST(Backup, EmptyFilesAndFilesOfWholeBlocksComeBackAsTheyWere) {
  // Members that need no padding are where an archive stream most easily
  // ends early.
  TempDir work;
  const fs::path live = work.path() / "live";
  ServerProcess srv;
  srv.SetPort(testing::FreePort());
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--data", live.string()}));
  const std::pair<const char*, std::string> files[] = {
      {"upload/empty", ""}, {"upload/one-block", std::string(512, 'a')}, {"upload/two-blocks", std::string(1024, 'b')},
      {"upload/after", "the last one"}};
  for (const auto& [name, content] : files) std::ofstream(live / name, std::ios::binary) << content;
  const fs::path copy = work.path() / "copy.tar";
  // A link left where the copy is first written is not written through.
  const fs::path victim = work.path() / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, work.path() / "copy.tar.partial");
  Ran r = runCommand({"--backup", copy.string(), "--data", live.string()});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing::ReadWholeFile(victim), "keep");
  EXPECT_EQ(fs::status(copy).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
      << "the copy holds the password's hash and the user keys";
  r = runCommand({"--restore", copy.string(), "--data", (work.path() / "back").string()});
  ASSERT_EQ(r.status, 0) << r.out;
  for (const auto& [name, content] : files) EXPECT_EQ(testing::ReadWholeFile(work.path() / "back" / name), content) << name;
}

TEST(Backup, OnlyTheHolderOfTheServersKeyGetsACopy) {
  TempDir work;
  ServerProcess srv;
  srv.SetPort(testing::FreePort());
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--data", (work.path() / "live").string()}));
  for (const char* key : {"", "0123456789abcdef0123456789abcdef"}) {
    auto res = srv.Client().Post("/backup", httplib::Headers{{"X-Backup-Key", key}}, "", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
    EXPECT_EQ(res->body, "");
  }
  EXPECT_EQ(srv.Client().Get("/backup")->status, 200);  // the client's page, like any path
  EXPECT_EQ(fs::status(work.path() / "live/conf/backup-key").permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  // Without a server on the data folder there is nobody to ask.
  srv.Stop();
  Ran r = runCommand({"--backup", (work.path() / "b.tar").string(), "--data", (work.path() / "live").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(backup failed): no answer from the server"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(work.path() / "b.tar"));
  r = runCommand({"--backup", (work.path() / "b.tar").string(), "--data", (work.path() / "empty").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("no backup key of a running server"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vantorel
