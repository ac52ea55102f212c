// The Windows platform under Wine: the settings folder of the prefix's user, the fixed client
// folder, free space, its own file, and programs started with their arguments as given, in the
// folder asked for. windows-test-child.exe (windows_child.cpp) is the started program.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/windows_text.hpp"
#include "core/config.hpp"
#include "platform/vulkan_loader.hpp"
#include "platform/windows.hpp"
#include "platform/windows_command_line.hpp"
#include "support/temp_dir.hpp"
#include "windows_test_child.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

TEST(WindowsPlatform, KeepsTheSettingsInTheUsersRoamingApplicationData) {
  WindowsPlatform platform({});
  auto root = platform.settings_root();
  ASSERT_TRUE(root) << root.error().text;
  const wchar_t* roaming = ::_wgetenv(L"APPDATA");
  ASSERT_NE(roaming, nullptr);
  EXPECT_EQ(*root, fs::path(roaming));
  EXPECT_TRUE(root->native().ends_with(L"\\AppData\\Roaming")) << root->string();

  auto config = config_path(platform);
  ASSERT_TRUE(config) << config.error().text;
  EXPECT_EQ(*config, *root / "com.orvane.hollowmere" / "config.json");
  EXPECT_TRUE(fs::is_directory(config->parent_path()));

  Config saved;
  saved.username = "Иван";
  saved.install_dir = "D:\\Игры\\Hollowmere";
  ASSERT_TRUE(save_config(platform, saved));
  const Config loaded = load_config(platform);
  EXPECT_EQ(loaded.username, saved.username);
  EXPECT_EQ(loaded.install_dir, saved.install_dir);
  fs::remove_all(config->parent_path());
}

TEST(WindowsPlatform, HasItsClientFolderItsOwnFileFreeSpaceAndTheVulkanLoader) {
  WindowsPlatform platform({});
  EXPECT_EQ(platform.default_install_dir().native(), L"C:\\Games\\Hollowmere");

  auto self = platform.self_path();
  ASSERT_TRUE(self) << self.error().text;
  EXPECT_EQ(self->filename(), "windows_platform_tests.exe");

  test::TempDir temp;
  auto space = platform.free_space(temp.path());
  ASSERT_TRUE(space) << space.error().text;
  EXPECT_GT(*space, 0U);
  EXPECT_FALSE(platform.free_space(temp.path() / "missing" / "folder"));

  EXPECT_NE(load_vulkan_loader(), nullptr) << "vulkan-1.dll by name from the system folder";
}

// Arguments that the quoting must carry: spaces, quotes, backslashes before a quote and at the
// end, nothing at all, and letters outside ASCII.
const std::vector<std::string> kArguments{
    "plain",
    "",
    "two words",
    "tab\there",
    "quote\"inside",
    "\"",
    "back\\slash",
    "trailing\\",
    "two trailing\\\\",
    "slash before quote\\\"",
    "C:\\Program Files\\Hollowmere\\",
    "https://localhost:8443/news?id=1&page=2",
    "Игры «Холлоумир» l'été",
};

TEST(WindowsCommandLine, CommandLineToArgvWGivesEachArgumentBack) {
  EXPECT_EQ(quote_argument("plain"), "\"plain\"");
  EXPECT_EQ(quote_argument(""), "\"\"");
  EXPECT_EQ(quote_argument("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(quote_argument("a\\\"b"), "\"a\\\\\\\"b\"");
  EXPECT_EQ(quote_argument("end\\"), "\"end\\\\\"");
  EXPECT_EQ(quote_argument("a\\b"), "\"a\\b\"");

  const std::string program = "C:\\Games\\Hollowmere\\Wow.exe";
  const std::wstring line = widen(command_line(program, kArguments));
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(words, nullptr);
  std::vector<std::string> parsed;
  for (int i = 0; i < count; ++i) {
    parsed.push_back(narrow(words[i]));
  }
  ::LocalFree(words);
  std::vector<std::string> expected{program};
  expected.insert(expected.end(), kArguments.begin(), kArguments.end());
  EXPECT_EQ(parsed, expected) << narrow(line);
}

TEST(WindowsPlatform, StartsAProgramWithItsArgumentsAsGivenAndStopsIt) {
  WindowsPlatform platform({});
  test::TempDir temp;
  const fs::path report = temp.path() / "args";
  std::vector<std::string> args{"report-args", narrow(report.native())};
  args.insert(args.end(), kArguments.begin(), kArguments.end());
  auto reporter = platform.start_program(test_child(), args);
  ASSERT_TRUE(reporter) << reporter.error().text;
  ASSERT_TRUE(wait_for_end(*reporter));
  EXPECT_FALSE(platform.program_running(*reporter));
  std::string expected;
  for (const auto& argument : kArguments) {
    expected += argument + '\0';
  }
  EXPECT_EQ(test::read_file(report), expected);

  auto waiting = platform.start_program(test_child(), {"wait"});
  ASSERT_TRUE(waiting) << waiting.error().text;
  EXPECT_TRUE(platform.program_running(*waiting));
  platform.stop_program(*waiting);
  EXPECT_TRUE(wait_for_end(*waiting));
  EXPECT_FALSE(platform.program_running(*waiting));

  auto missing = platform.start_program(temp.path() / "missing.exe", {});
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().text.empty());
}

TEST(WindowsPlatform, StartsTheGameItselfInTheClientFolder) {
  test::TempDir temp;
  const fs::path client = temp.path() / L"Игры l'été" / L"Hollowmere";
  fs::create_directories(client);
  fs::copy_file(test_child(), client / "Wow.exe");
  HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, L"Local\\hollowmere-test-game-started");

  WindowsPlatform platform({});
  auto game = platform.start_game(client / "Wow.exe", client);
  ASSERT_TRUE(game) << game.error().text;
  EXPECT_EQ(::WaitForSingleObject(started, 10'000), WAIT_OBJECT_0) << "the game did not start";
  ::CloseHandle(started);
  EXPECT_EQ(test::read_file(client / "started-in.txt"), narrow(client.native()));

  auto missing = platform.start_game(client / "Missing.exe", client);
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().text.empty());
}

}  // namespace
}  // namespace hm
