// Upgrades keep data: a data folder written by release 0.8.4 (kept under
// tests/fixtures/release_data, described by release_data.json) is read by
// this build whole: the model list, the history, the stored paragraphs, the
// registered user's cookies and the system password.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/session.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using testing::ServerProcess;
using testing::Session;
using testing::TempDir;

TEST(Upgrade, TheDataOfTheFirstReleaseLoadsWhole) {
  const auto about = nlohmann::json::parse(testing::Fixture("release_data.json"));
  TempDir data;
  fs::copy(testing::FixturePath("release_data"), data.path(), fs::copy_options::recursive);
  ServerProcess srv;
  srv.SetPort(testing::FreePort());
  ASSERT_TRUE(srv.Start({"-p", std::to_string(srv.port()), "--data", data.path().string()})) << srv.Stdout();
  EXPECT_EQ(srv.Stdout().find("setup code"), std::string::npos);  // the password is set

  // The fixture's cookies still log in (renewed, as on any new day).
  Session keeper = Session::Resume(
      srv, "userid=" + std::to_string(about["userid"].get<int>()) + "; userkey=" + about["userkey"].get<std::string>());
  const auto& model = about["model"];
  const std::string id = std::to_string(model["id"].get<int>());
  auto list = keeper.Json("/g");
  ASSERT_EQ(list.size(), 1u) << list.dump();
  EXPECT_EQ(list[0]["name"], model["name"]);
  EXPECT_EQ(list[0]["version"], model["version"]);

  auto history = keeper.Json("/g?dealseq=-1&fileid=" + id);
  ASSERT_EQ(history.size(), 2u) << history.dump();
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(history[i]["version"], model["versions"][i]);
    EXPECT_EQ(history[i]["filename"], model["filenames"][i]);
    EXPECT_EQ(history[i]["user"], about["user"]);
    // Each stored upload downloads as it was received.
    auto file = keeper.Get("/upload?fileid=" + id + "&verseq=" + std::to_string(i + 1));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body, testing::ReadWholeFile(data.path() / "upload" / history[i]["lfilename"].get<std::string>()));
  }
  // The stored paragraphs come back byte for byte; the older version is
  // converted again from its upload.
  EXPECT_EQ(keeper.Paragraphs(model["id"].get<int64_t>()),
            std::vector<std::string>{testing::Fixture("release_data.paragraph0.txt")});
  EXPECT_FALSE(keeper.OldParagraphs(model["id"].get<int64_t>(), 1).empty());

  // The system password still checks, and a new browser can register.
  Session newcomer(srv, "newcomer", about["password"].get<std::string>());
  EXPECT_EQ(newcomer.Json("/g").size(), 1u);
}

}  // namespace
}  // namespace vantorel
