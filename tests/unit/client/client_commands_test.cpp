// pick_dir and set_own_client: busy refusal, the dialog, the client check and the saved settings.
#include <gtest/gtest.h>

#include "base/path_text.hpp"
#include "commands/commands.hpp"
#include "support/test_context.hpp"
#include "unit/client/sample_client.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Goes through dispatch by the command's name, so the tests cover the command as it is called,
// with its arguments, and not an inner function.
Result<Json> own_client(test::TestContext& t, bool enabled) {
  return dispatch(t.context, "set_own_client", Json{{"enabled", enabled}});
}

TEST(FolderCommands, RefuseWhileBusyWithoutShowingTheDialog) {
  test::TestContext t;
  // A folder is ready to be picked, so if the refusal came too late the dialog would return it and
  // the checks after the loop would see a dialog title or a changed config.
  t.platform.picked_folder = t.temp.path() / "elsewhere";
  auto claim = t.state.jobs.claim(JobKind::kDownload);
  // Switching own_client off is refused as well, although it needs no check of the folder: the
  // setting must not change under a running job.
  for (const auto& [name, args] :
       std::vector<std::pair<std::string, Json>>{{"pick_dir", Json::object()},
                                                 {"set_own_client", Json{{"enabled", true}}},
                                                 {"set_own_client", Json{{"enabled", false}}}}) {
    auto result = dispatch(t.context, name, args);
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error().text, "Сначала поставьте загрузку на паузу.");
  }
  EXPECT_TRUE(t.platform.dialog_titles().empty());
  // The settings in memory still equal the defaults, so none of the three refused commands changed
  // a part of them.
  EXPECT_EQ(t.state.config(), Config{});
}

// The folder's name is kept as UTF-8 text and names the same folder again when it is read back:
// status finds the client put there.
TEST(PickDir, SavesTheChosenFolderAsTextThatNamesItAgain) {
  test::TestContext t;
  // Cyrillic, a space and an apostrophe in one name: characters that a wrong encoding or careless
  // quoting would spoil.
  fs::path chosen = t.temp.path() / path_from_utf8("Игры/Hollowmere Дом'a");
  const std::string text = utf8_from_path(chosen);
  ASSERT_TRUE(text.ends_with("Hollowmere Дом'a"));
  t.platform.picked_folder = chosen;
  auto result = dispatch(t.context, "pick_dir", Json::object());
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, text);
  EXPECT_EQ(t.platform.dialog_titles(), std::vector<std::string>{"Папка для World of Warcraft"});
  // The folder is checked twice, in the running state and as loaded again from the saved settings,
  // because the command has to update both.
  EXPECT_EQ(t.state.config().install_dir, text);
  EXPECT_EQ(load_config(t.platform).install_dir, text);

  // The client is written only after the folder was picked, so pick_dir has to accept a folder
  // that does not exist yet.
  test::write_client(chosen);
  auto status = dispatch(t.context, "status", Json::object());
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["install_dir"], text);
  EXPECT_TRUE((*status)["foreign_client"]) << "the Wow.exe in the chosen folder is found";
}

TEST(PickDir, CancelKeepsTheOldFolder) {
  test::TestContext t;
  // Changes the settings in memory only. That is why the last check can expect no config.json at
  // all: a cancelled dialog must not write one.
  t.state.update_config([](Config& c) { c.install_dir = "/old"; });
  auto result = dispatch(t.context, "pick_dir", Json::object());
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->is_null());
  EXPECT_EQ(t.state.config().install_dir, "/old");
  EXPECT_FALSE(fs::exists(t.temp.path() / "settings" / "com.orvane.hollowmere" / "config.json"));
}

// The terminal's prompt takes what is typed: a relative folder is stored as the absolute one it
// names now, not reinterpreted wherever the launcher starts next time.
TEST(PickDir, ARelativeFolderIsStoredAbsolute) {
  test::TestContext t;
  t.platform.picked_folder = path_from_utf8("Games/WoW");
  auto result = dispatch(t.context, "pick_dir", Json::object());
  ASSERT_TRUE(result) << result.error().text;
  // Worked out from the current directory, so the test holds wherever it is run from. The folder
  // itself need not exist.
  const std::string expected = utf8_from_path(fs::current_path() / path_from_utf8("Games/WoW"));
  EXPECT_EQ(*result, expected);
  EXPECT_EQ(load_config(t.platform).install_dir, expected);
}

TEST(PickDir, ASaveFailureIsTheErrorButTheFolderStaysChosen) {
  test::TestContext t;
  // A plain file under the name of the settings folder makes any path below it fail with "Not a
  // directory", which gives a save failure that does not depend on permissions.
  t.temp.write("settings", "a file where the settings folder should be");
  t.platform.picked_folder = t.temp.path() / "wow";
  auto result = dispatch(t.context, "pick_dir", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text,
            "Не удалось сохранить настройки: часть пути — не папка (Not a directory)");
  // The new folder stays in memory although the command returned an error, so it holds for this
  // run even though it was not written.
  EXPECT_EQ(t.state.config().install_dir, utf8_from_path(t.temp.path() / "wow"));
}

TEST(SetOwnClient, SwitchingOnChecksTheClientFolder) {
  test::TestContext t;
  // No client has been written yet, so the command is refused, and the flag must still be false
  // afterwards.
  auto refused = own_client(t, true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "В этой папке нет Wow.exe — укажите папку вашего клиента.");
  EXPECT_FALSE(t.state.config().own_client);

  fs::path chosen = t.temp.path() / "wow";
  test::write_client(chosen);
  t.state.update_config([&](Config& c) { c.install_dir = utf8_from_path(chosen); });
  ASSERT_TRUE(own_client(t, true));
  EXPECT_TRUE(t.state.config().own_client);
  EXPECT_TRUE(load_config(t.platform).own_client);

  // With Wow.exe gone a check would fail, so success here shows that switching off does not look
  // at the folder.
  fs::remove(chosen / "Wow.exe");
  ASSERT_TRUE(own_client(t, false)) << "switching off runs no check";
  EXPECT_FALSE(load_config(t.platform).own_client);
}

TEST(SetOwnClient, ChecksTheDefaultFolderWhenNoneIsChosen) {
  test::TestContext t;
  // The client lies in the platform's default folder and install_dir is left unset, so success
  // means that the check fell back to that folder.
  test::write_client(t.platform.default_install_dir());
  EXPECT_TRUE(own_client(t, true));
}

}  // namespace
}  // namespace hm
