// config.json: all-or-nothing reading of broken and odd files, its exact text, its modes, and
// the path rules.
#include "core/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/build_identity.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Checks how the launcher's settings travel between a Config value and config.json. One table
// feeds texts straight to parse_config; the tests that touch the disk give save_config and
// load_config a FakePlatform rooted in a fresh TempDir and then look under
// settings/com.orvane.hollowmere. A default Config is the answer wherever reading fails, so those
// tests compare against an empty value rather than an error. The last test covers the paths
// derived from the chosen client folder.
const Config kFull{"tok", "Arthas", "/games/wow", true};

TEST(ConfigFile, ReadsOddFilesAndGivesDefaultsForBrokenOnes) {
  struct Case {
    std::string name;
    std::string text;
    Config expected;
  };
  // Several broken texts hold a readable username and still expect an empty Config, which proves
  // that nothing is half read. In the repeated member neither "Arthas" nor "Jaina" wins. A null
  // own_client refuses the file, since that member is a plain bool and not an optional.
  const std::vector<Case> cases{
      {"all members",
       R"({"token":"tok","username":"Arthas","install_dir":"/games/wow","own_client":true})",
       kFull},
      {"other order and an extra member",
       R"({"own_client":true,"extra":[1],"install_dir":"/games/wow","username":"Arthas","token":"tok"})",
       kFull},
      {"surrounding white space", " \n{\"username\":\"Arthas\"}\r\n\t", {{}, "Arthas", {}, false}},
      {"null members", R"({"token":null,"username":null,"install_dir":null})", {}},
      {"empty object", "{}", {}},
      {"own_client as text", R"({"token":"tok","username":"Arthas","own_client":"yes"})", {}},
      {"token as number", R"({"token":5,"username":"Arthas"})", {}},
      {"own_client null", R"({"username":"Arthas","own_client":null})", {}},
      {"repeated member", R"({"username":"Arthas","username":"Jaina"})", {}},
      {"trailing text", R"({"username":"Arthas"} {})", {}},
      {"not JSON", "username=Arthas", {}},
      {"an array", R"([{"username":"Arthas"}])", {}},
      {"empty file", "", {}},
      {"invalid UTF-8 outside strings", "{\"username\":\"Arthas\"}\xff", {}},
      {"invalid UTF-8 in a string", "{\"username\":\"Art\xc3\x28has\"}", {}},
      {"byte-order mark", "\xEF\xBB\xBF{\"username\":\"Arthas\"}", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_config(c.text), c.expected) << c.name;
  }
}

TEST(ConfigFile, SavesTheExactTextWithPrivateModes) {
  test::TempDir temp;
  test::FakePlatform platform(temp.path());
  // The quotes and back-slashes need JSON escapes, while the Cyrillic letters must reach the file
  // as plain UTF-8. The empty token must appear as null and not be left out.
  Config config{std::nullopt, "Тралл \"Go'el\"", "C:\\Games\\Hollowmere", false};
  ASSERT_TRUE(save_config(platform, config));
  auto folder = temp.path() / "settings" / "com.orvane.hollowmere";
  EXPECT_EQ(test::read_file(folder / "config.json"),
            "{\n"
            "  \"token\": null,\n"
            "  \"username\": \"Тралл \\\"Go'el\\\"\",\n"
            "  \"install_dir\": \"C:\\\\Games\\\\Hollowmere\",\n"
            "  \"own_client\": false\n"
            "}");
  if (!build::kForWindows) {  // Windows' roaming folder is its user's alone, with no modes
    // Equality, not a mask test, so one extra bit for group or others fails.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "config.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(load_config(platform), config);
}

TEST(ConfigFile, AnExtraMemberIsDroppedByTheNextSave) {
  test::TempDir temp;
  test::FakePlatform platform(temp.path());
  auto file = temp.write("settings/com.orvane.hollowmere/config.json",
                         R"({"own_client":true,"theme":"dark","username":"Arthas"})");
  Config loaded = load_config(platform);
  // Saving writes the text from the Config alone, so "theme", which has no field there, cannot
  // survive.
  ASSERT_TRUE(save_config(platform, loaded));
  EXPECT_EQ(test::read_file(file),
            "{\n  \"token\": null,\n  \"username\": \"Arthas\",\n  \"install_dir\": null,\n"
            "  \"own_client\": true\n}");
}

TEST(ConfigFile, LoadingWithoutAFileGivesDefaultsAndCreatesTheFolder) {
  test::TempDir temp;
  test::FakePlatform platform(temp.path());
  EXPECT_EQ(load_config(platform), Config{});
  // Loading has a side effect: it makes the folder but leaves config.json to the first save.
  EXPECT_TRUE(fs::is_directory(temp.path() / "settings" / "com.orvane.hollowmere"));
  EXPECT_FALSE(fs::exists(temp.path() / "settings" / "com.orvane.hollowmere" / "config.json"));
}

TEST(ConfigFile, ASaveThatCannotMakeTheFolderSaysSoWithTheSystemsWords) {
  test::TempDir temp;
  test::FakePlatform platform(temp.path());
  // A regular file named settings blocks the folder that has to be made beneath it.
  temp.write("settings", "a file where the folder should be");
  auto saved = save_config(platform, kFull);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(),
            (Error{ErrorCode::kDisk,
                   "Не удалось сохранить настройки: часть пути — не папка (Not a directory)"}));
  // The same obstacle is an error for saving but plain defaults for loading.
  EXPECT_EQ(load_config(platform), Config{});
}

TEST(PathRules, ClientFolderAndItsHiddenFiles) {
  test::TempDir temp;
  test::FakePlatform platform(temp.path());
  // With no install_dir set, the platform's default folder is used.
  EXPECT_EQ(client_dir(platform, Config{}), platform.default_install_dir());
  Config chosen;
  chosen.install_dir = "/srv/wow";
  fs::path client = client_dir(platform, chosen);
  EXPECT_EQ(client, "/srv/wow");
  EXPECT_EQ(state_path(client), "/srv/wow/.hollowmere/state.json");
  EXPECT_EQ(extra_work_dir(client, "dxvk"), "/srv/wow/.hollowmere/extra-dxvk");
}

}  // namespace
}  // namespace hm
