// Symbolic links planted in the client folder: whatever a link inside it names outside stays
// byte for byte as it was, and the command fails with a sentence naming the link. A linked Data
// folder is the one layout the client download goes through (a client on a second disk).
#include <functional>
#include <map>

#include "integration/extras/extras_fixture.hpp"

namespace hm::test {
namespace {

namespace fs = std::filesystem;

using ClientLinks = ExtrasTest;

constexpr std::string_view kClock = "Interface/AddOns/HollowmereClock/";
constexpr std::string_view kClockStage = ".hollowmere/extra-hollowmere-clock/";

// Every folder, file and link under `root` with its content's digest (a link with what it names).
std::map<std::string, std::string> tree_of(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).generic_string();
    if (entry.is_symlink()) {
      tree[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      tree[name] = "folder";
    } else {
      tree[name] = sha256_hex(read_file(entry.path()));
    }
  }
  return tree;
}

enum class Action { kOn, kOff, kDownload };

struct LinkLayout {
  std::string name;
  std::string link;  // client-relative; names `outside/linked`
  Action action;
  std::string id;  // the improvement switched
  // Fills the client and the link's target before the link is made.
  std::function<void(const fs::path& linked)> arrange;
  bool to_file = false;  // `linked` is a file, not a folder
};

TEST_F(ClientLinks, NothingOutsideChangesThroughALinkInsideTheClient) {
  log_in();
  const std::string clock_lua =
      read_file(realm_dir() / "client/_extras/hollowmere-clock" / kClock / "Clock.lua");
  auto folder = [this](const fs::path& linked) {
    write_client();
    fs::create_directories(linked);
  };
  auto file = [this](std::string bytes) {
    return [this, bytes](const fs::path& linked) {
      write_client();
      write_to(linked, bytes);
    };
  };
  const std::vector<LinkLayout> layouts{
      {"WTF, for a held CVar", "WTF", Action::kOn, "dxvk",
       [this](const fs::path& linked) {
         write_client();
         write_to(linked / "Config.wtf", "SET gxMultisample \"1\"\r\n");
       }},
      {"the hidden folder, installing", ".hollowmere", Action::kOn, "hollowmere-clock",
       [this](const fs::path& linked) {
         write_client();
         write_to(linked / "state.json", "{}");
       }},
      {"the hidden folder, removing", ".hollowmere", Action::kOff, "hollowmere-clock",
       [this](const fs::path& linked) {
         write_client();
         ASSERT_TRUE(set_extra("hollowmere-clock", true));
         fs::rename(client() / ".hollowmere", linked);
         write_to(linked / "extra-hollowmere-clock/Keep.lua", "outside");
       }},
      {"the improvement's working folder", ".hollowmere/extra-hollowmere-clock", Action::kOn,
       "hollowmere-clock", folder},
      {"the add-on folder", "Interface/AddOns", Action::kOn, "hollowmere-clock",
       [this](const fs::path& linked) {
         write_client();
         fs::remove_all(client() / "Interface/AddOns");
         fs::create_directories(client() / "Interface");
         fs::create_directories(linked);
       }},
      {"a staged file's .part", std::string(kClockStage) + std::string(kClock) + "Clock.lua.part",
       Action::kOn, "hollowmere-clock", file("outside"), true},
      {"a staged file holding the realm's bytes",
       std::string(kClockStage) + std::string(kClock) + "Clock.lua", Action::kOn,
       "hollowmere-clock", file(clock_lua), true},
      {"a client file's .part", "Wow.exe.part", Action::kDownload, "",
       [this](const fs::path& linked) {
         fs::create_directories(client());
         write_to(linked, "MZ");
       },
       true},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    fs::remove_all(client());
    TempDir outside;
    const fs::path linked = outside.path() / "linked";
    layout.arrange(linked);
    const fs::path link = client() / layout.link;
    fs::create_directories(link.parent_path());
    if (layout.to_file) {
      fs::create_symlink(linked, link);
    } else {
      fs::create_directory_symlink(linked, link);
    }
    const auto before = tree_of(outside.path());

    auto result = layout.action == Action::kDownload
                      ? dispatch(context(), "download", Json::object())
                      : set_extra(layout.id, layout.action == Action::kOn);
    EXPECT_EQ(tree_of(outside.path()), before);
    EXPECT_FALSE(result) << "a link on the way fails the command";
    if (!result) {
      EXPECT_NE(result.error().text.find("символическая ссылка"), std::string::npos)
          << result.error().text;
    }
  }
}

TEST_F(ClientLinks, TheClientDownloadFillsALinkedDataFolder) {
  log_in();
  TempDir other_disk;
  fs::create_directories(client());
  fs::create_directory_symlink(other_disk.path(), client() / "Data");

  auto downloaded = dispatch(context(), "download", Json::object());
  ASSERT_TRUE(downloaded) << downloaded.error().text;
  EXPECT_TRUE(fs::is_symlink(client() / "Data"));
  EXPECT_TRUE(fs::exists(other_disk.path() / "ruRU/realmlist.wtf"));
}

}  // namespace
}  // namespace hm::test
