// The status record for the folder situations the page must tell apart.
#include "client/status.hpp"

#include <gtest/gtest.h>

#include "base/path_text.hpp"
#include "commands/commands.hpp"
#include "support/test_context.hpp"
#include "unit/client/sample_client.hpp"
#include "wow/local_state.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Runs the status command through dispatch, as a caller would, and checks how the flags relate to
// what lies on disk. The result combines the config, the state file in the client folder, the
// .part files and the job claim, so each test changes a few of these and asks again.
// record_verified edits the saved state to move a folder from foreign to partial to installed. If
// the command fails, the helper records the failure and returns a null value, so a test can still
// run on.
Json status_of(test::TestContext& t) {
  auto result = dispatch(t.context, "status", Json::object());
  EXPECT_TRUE(result);
  return result.value_or(Json());
}

// Loads the saved state first so that members it does not touch survive. The entry's key is fixed,
// so a second call replaces the size instead of adding to it, and leaving out `complete` clears
// any earlier complete_manifest.
void record_verified(const fs::path& client, std::uint64_t size,
                     std::optional<std::uint64_t> complete = std::nullopt) {
  LocalState state = load_state(client);
  state.verified["Data/common.MPQ"] = {size, 1, std::string(64, 'e')};
  state.complete_manifest = complete;
  ASSERT_TRUE(save_state(client, state));
}

TEST(Status, FreshInstallShowsTheDefaultFolderAndNothingElse) {
  test::TestContext t;
  Json expected{
      {"username", nullptr},     {"install_dir", utf8_from_path(t.platform.default_install_dir())},
      {"installed", false},      {"busy", false},
      {"own_client", false},     {"client_note", nullptr},
      {"foreign_client", false}, {"partial", false},
      {"partial_done", 0},       {"partial_total", 0},
      {"version", "0.5.4"}};
  EXPECT_EQ(status_of(t).dump(), expected.dump());
  EXPECT_FALSE(fs::exists(t.platform.default_install_dir())) << "status creates nothing";
}

TEST(Status, NamesTheAccountOnlyWhileATokenIsStored) {
  test::TestContext t;
  // A stored name alone is not shown; it stays hidden until the config also holds a token.
  t.state.update_config([](Config& c) { c.username = "Arthas"; });
  EXPECT_TRUE(status_of(t)["username"].is_null());
  t.state.update_config([](Config& c) { c.token = "secret"; });
  EXPECT_EQ(status_of(t)["username"], "Arthas");
}

TEST(Status, ForeignClientTurnsIntoAPartialDownloadOnceAFileIsVerified) {
  test::TestContext t;
  fs::path client = t.temp.path() / "wow";
  t.state.update_config([&](Config& c) { c.install_dir = utf8_from_path(client); });
  // A valid client without a state file is one the launcher did not download, hence foreign and
  // not installed.
  test::write_client(client);
  Json status = status_of(t);
  EXPECT_EQ(status["install_dir"], utf8_from_path(client));
  EXPECT_TRUE(status["foreign_client"]);
  EXPECT_FALSE(status["partial"]);
  EXPECT_FALSE(status["installed"]);

  record_verified(client, 1000);
  status = status_of(t);
  EXPECT_FALSE(status["foreign_client"]);
  EXPECT_TRUE(status["partial"]);
  EXPECT_EQ(status["partial_done"], 1000);

  // Same file and size as before; the recorded manifest number alone turns partial into installed.
  record_verified(client, 1000, 7);
  status = status_of(t);
  EXPECT_TRUE(status["installed"]);
  EXPECT_FALSE(status["partial"]);
}

TEST(Status, CountsPartFilesInTheClientDataAndLocaleFoldersOnly) {
  test::TestContext t;
  fs::path client = t.platform.default_install_dir();
  // There is a .part but no Wow.exe, so the folder is a begun download and not a foreign client.
  test::write_bytes(client / "Wow.exe.part", std::string(300, 'w'));
  Json status = status_of(t);
  EXPECT_TRUE(status["partial"]);
  EXPECT_EQ(status["partial_done"], 300);
  EXPECT_FALSE(status["installed"]);
  EXPECT_FALSE(status["foreign_client"]);

  test::write_bytes(client / "Data/common.MPQ.part", std::string(20, 'd'));
  test::write_bytes(client / "Data/ruRU/locale-ruRU.MPQ.part", std::string(4, 'l'));
  // Not counted: this one lies a level below the locale folder, and the next is in a folder whose
  // name is not a locale. Counting either would add 1,000 to the expected 50,324.
  test::write_bytes(client / "Data/ruRU/deeper/x.MPQ.part", std::string(1000, 'x'));
  test::write_bytes(client / "Data/misc/y.MPQ.part", std::string(1000, 'y'));
  record_verified(client, 50'000);
  // Reloaded so that setting the total keeps the verified entry saved just before.
  LocalState state = load_state(client);
  state.total = 90'000;
  ASSERT_TRUE(save_state(client, state));
  status = status_of(t);
  EXPECT_EQ(status["partial_done"], 50'000 + 300 + 20 + 4);
  EXPECT_EQ(status["partial_total"], 90'000);
}

TEST(Status, OwnClientModeFollowsTheClientCheckAlone) {
  test::TestContext t;
  fs::path client = t.platform.default_install_dir();
  test::write_bytes(client / "Wow.exe", test::wow_exe_bytes({3, 3, 0, 11159}));
  fs::create_directories(client / "Data/ruRU");
  test::write_bytes(client / "Data/ruRU/x.MPQ.part", "part");
  // The state claims a complete download and a .part is lying about, so without own-client mode
  // the folder would have both signs of a server download. In this mode neither may affect
  // installed or partial.
  record_verified(client, 10, 7);
  t.state.update_config([](Config& c) { c.own_client = true; });

  Json status = status_of(t);
  EXPECT_FALSE(status["installed"]) << "a complete server client does not count";
  EXPECT_EQ(status["client_note"],
            "Wow.exe версии 3.3.0.11159, а нужен 3.3.5a (12340): другую сборку сервер не пустит.");
  EXPECT_FALSE(status["partial"]);
  EXPECT_FALSE(status["foreign_client"]);
  EXPECT_TRUE(status["own_client"]);

  // Replaces the old Wow.exe with an accepted build; installed then turns true and the note goes
  // away, with the state file unchanged.
  test::write_client(client);
  status = status_of(t);
  EXPECT_TRUE(status["installed"]);
  EXPECT_TRUE(status["client_note"].is_null());
}

TEST(Status, ReportsTheBusyFlag) {
  test::TestContext t;
  // The claim is kept in a variable so that it is still held while status is asked.
  auto claim = t.state.jobs.claim(JobKind::kDownload);
  EXPECT_TRUE(status_of(t)["busy"]);
}

}  // namespace
}  // namespace hm
