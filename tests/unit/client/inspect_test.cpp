// Client folder inspection: the Wow.exe version scan, the client check's verdicts, locale
// folders, the patch-name shape and the expansion of client-relative names.
#include "wow/inspect.hpp"

#include <gtest/gtest.h>

#include "base/path_text.hpp"
#include "support/temp_dir.hpp"
#include "unit/client/sample_client.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Checks how a client folder is recognised and how names from the server map to paths inside it.
// Synthetic Wow.exe bytes go through find_file_version directly, then through check_client, which
// combines the version with the presence of a locale folder under Data. locale_dirs supplies those
// folders and also sets the order in which client_paths is expected to expand a template name.
// Tests that need files build them in a temporary folder, and the table-driven client check takes
// a fresh one per case so that nothing carries over.
TEST(FileVersionScan, ReadsTheFirstCompleteBlockOnly) {
  std::string signature;
  test::append_u32(signature, 0xFEEF04BD);
  std::string good = test::wow_exe_bytes({3, 3, 5, 12340});
  std::string old = test::wow_exe_bytes({3, 3, 0, 11159});
  // The shortest block that still counts: signature, one skipped word and two version words, 16
  // bytes in all. Each version word holds two 16-bit parts, high half first, so 0x00030005 gives 3
  // and 5, and 0x00053034 gives 5 and 12340.
  std::string exact_block = signature;
  test::append_u32(exact_block, 0);
  test::append_u32(exact_block, 0x00030005);
  test::append_u32(exact_block, 0x00053034);
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<FileVersion> version;
  };
  // The scan needs the whole 16 bytes: a signature followed by 11 bytes makes 15 and yields
  // nothing. It also tries every offset, since the "abc" prefix moves the signature to byte 67,
  // which is not a multiple of four.
  const std::vector<Case> cases{
      {"accepted build", good, FileVersion{3, 3, 5, 12340}},
      {"older build", old, FileVersion{3, 3, 0, 11159}},
      {"first hit wins", old + good, FileVersion{3, 3, 0, 11159}},
      {"no signature", std::string(100, 'x'), std::nullopt},
      {"empty file", "", std::nullopt},
      {"block of exactly 16 bytes", exact_block, FileVersion{3, 5, 5, 12340}},
      {"signature within the last 15 bytes",
       std::string(40, 'x') + signature + std::string(11, '\0'), std::nullopt},
      {"unaligned signature", "abc" + good, FileVersion{3, 3, 5, 12340}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_file_version(c.bytes), c.version) << c.name;
  }
}

TEST(CheckClient, GivesThePlayersTextForEachFault) {
  const std::string unreadable = "Не удалось прочитать версию Wow.exe.";
  struct Case {
    std::string name;
    std::optional<std::string> exe;  // Wow.exe bytes; none for no file
    std::vector<std::string> data_dirs;
    std::string error;  // empty: accepted
  };
  // The order of the checks decides which sentence the player sees: a missing Wow.exe, then an
  // unreadable or wrong version, then the locale folder. The last case fails on both version and
  // locales and must report the version.
  const std::vector<Case> cases{
      {"accepted", test::wow_exe_bytes(test::kAcceptedVersion), {"ruRU"}, ""},
      {"no Wow.exe",
       std::nullopt,
       {"ruRU"},
       "В этой папке нет Wow.exe — укажите папку вашего клиента."},
      {"no version block", std::string(64, 'x'), {"ruRU"}, unreadable},
      {"older build",
       test::wow_exe_bytes({3, 3, 0, 11159}),
       {"ruRU"},
       "Wow.exe версии 3.3.0.11159, а нужен 3.3.5a (12340): другую сборку сервер не пустит."},
      {"no locale folder",
       test::wow_exe_bytes(test::kAcceptedVersion),
       {"ruru", "RURU", "ruRUx"},
       "В папке Data нет языковой папки (например ruRU) — это не похоже на клиент."},
      {"version is checked before locales",
       test::wow_exe_bytes({1, 2, 3, 4}),
       {},
       "Wow.exe версии 1.2.3.4, а нужен 3.3.5a (12340): другую сборку сервер не пустит."},
  };
  for (const auto& c : cases) {
    test::TempDir temp;
    // With no bytes given the file is not created at all, which differs from a file without a
    // version block.
    if (c.exe) {
      test::write_bytes(temp.path() / "Wow.exe", *c.exe);
    }
    for (const auto& dir : c.data_dirs) {
      fs::create_directories(temp.path() / "Data" / dir);
    }
    auto checked = check_client(temp.path());
    EXPECT_EQ(checked ? "" : checked.error().text, c.error) << c.name;
  }
}

TEST(CheckClient, AWowExeThatCannotBeReadHasNoVersion) {
  test::TempDir temp;
  // A folder with this name exists but cannot be read as a file, so the verdict is an unreadable
  // version, not a missing Wow.exe. The locale folder below is present so that it cannot be the
  // cause.
  fs::create_directories(temp.path() / "Wow.exe");
  fs::create_directories(temp.path() / "Data" / "ruRU");
  auto checked = check_client(temp.path());
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().text, "Не удалось прочитать версию Wow.exe.");
}

TEST(LocaleDirs, KeepsOnlyFoldersNamedLikeALocale) {
  test::TempDir temp;
  for (auto name : {"ruRU", "enUS", "ruru", "RURU", "ruRUx", "ru1U", "rURU"}) {
    fs::create_directories(temp.path() / "Data" / name);
  }
  // The name has the right shape, two lowercase letters and two capitals, but a plain file must
  // not be listed.
  test::write_bytes(temp.path() / "Data" / "deDE", "a file, not a folder");
  std::vector<fs::path> expected;
  // directory_iterator promises no particular order, so the expected list comes from the same
  // listing instead of being written out.
  for (const auto& entry : fs::directory_iterator(temp.path() / "Data")) {
    auto name = entry.path().filename();
    if (name == "ruRU" || name == "enUS") {
      expected.push_back(entry.path());  // listing order, not sorted
    }
  }
  EXPECT_EQ(locale_dirs(temp.path()), expected);
  EXPECT_TRUE(locale_dirs(temp.path() / "nowhere").empty());
}

// The folder and the file name must carry the same locale, and the whole name must match,
// including letter case. A near miss gives no locale, not an error.
TEST(PatchLocale, MatchesOnlyTheLocalePatchShape) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"Data/ruRU/patch-ruRU-X.MPQ", "ruRU"},
      {"Data/enUS/patch-enUS-X.MPQ", "enUS"},
      {"Data/ruRU/patch-enUS-X.MPQ", std::nullopt},
      {"Data/ruRU/patch-ruRU-Y.MPQ", std::nullopt},
      {"Data/ruRU/patch-ruRU-X.mpq", std::nullopt},
      {"Data/ruRU/patch-ruRU-XX.MPQ", std::nullopt},
      {"Data/ruRU/patch-ruRU-X.MPQ.bak", std::nullopt},
      {"Data/ruru/patch-ruru-X.MPQ", std::nullopt},
      {"Data/ruRU/sub/patch-ruRU-X.MPQ", std::nullopt},
      {"Data/patch-X.MPQ", std::nullopt},
      {"data/ruRU/patch-ruRU-X.MPQ", std::nullopt},
      {"Data/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, locale] : cases) {
    EXPECT_EQ(patch_locale(name), locale) << name;
  }
}

TEST(ClientPaths, ExpandsTemplatesAndLocalePatches) {
  test::TempDir temp;
  const fs::path& client = temp.path();
  fs::create_directories(client / "Data" / "ruRU");
  fs::create_directories(client / "Data" / "enUS");
  std::vector<fs::path> both_u;
  // Taking the order from locale_dirs keeps the expectation valid whichever folder the system
  // lists first.
  for (const auto& locale : locale_dirs(client)) {
    const std::string name = utf8_from_path(locale.filename());
    both_u.push_back(locale / path_from_utf8("patch-" + name + "-U.MPQ"));
  }
  ASSERT_EQ(both_u.size(), 2U);
  struct Case {
    std::string name;
    std::vector<fs::path> paths;
  };
  // The U template becomes one path per locale folder. A locale patch ending in X whose folder is
  // absent, deDE here, gives no path, while names outside both shapes, such as the W one, are
  // simply joined to the client folder. The leading slash of "/Wow.exe" has to go before joining,
  // because on POSIX an absolute right-hand path replaces the left one.
  const std::vector<Case> cases{
      {"Data/xxXX/patch-xxXX-U.MPQ", both_u},
      {"Data/ruRU/patch-ruRU-X.MPQ", {client / "Data/ruRU/patch-ruRU-X.MPQ"}},
      {"Data/deDE/patch-deDE-X.MPQ", {}},
      {"Data/ruRU/patch-enUS-X.MPQ", {client / "Data/ruRU/patch-enUS-X.MPQ"}},
      {"Data/ruRU/patch-ruRU-Y.MPQ", {client / "Data/ruRU/patch-ruRU-Y.MPQ"}},
      {"Data/xxXX/patch-xxXX-W.MPQ", {client / "Data/xxXX/patch-xxXX-W.MPQ"}},
      {"Wow.exe", {client / "Wow.exe"}},
      {"/Wow.exe", {client / "Wow.exe"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(client_paths(client, c.name), c.paths) << c.name;
  }
  // Without locale folders a template expands to nothing; it does not fall back to a literal xxXX
  // path.
  EXPECT_TRUE(client_paths(client / "no-locales", "Data/xxXX/patch-xxXX-V.MPQ").empty());
}

TEST(FileMtime, GivesUnixSecondsAndZeroWhenUnknown) {
  test::TempDir temp;
  auto file = temp.write("a.txt", "a");
  // The file clock's epoch depends on the library, so the time is converted from system time. The
  // extra 900 ms must be cut off, not rounded up to the next second.
  fs::last_write_time(file, std::chrono::file_clock::from_sys(
                                std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000)) +
                                std::chrono::milliseconds(900)));
  EXPECT_EQ(file_mtime_seconds(file), 1'700'000'000U);
  // A time before 1970 has no unsigned value, so it reads as 0, the same as a missing file, and
  // does not wrap to a huge number.
  fs::last_write_time(
      file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(-5))));
  EXPECT_EQ(file_mtime_seconds(file), 0U);
  EXPECT_EQ(file_mtime_seconds(temp.path() / "missing"), 0U);
}

}  // namespace
}  // namespace hm
