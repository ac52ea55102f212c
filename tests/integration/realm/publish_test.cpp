// publish: the manifest of a small tree (order, skipped names, digests), the filled-in
// improvement records, and the names the launcher on Windows would refuse.
#include "realm/publish.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace hm::realm {
namespace {

// Builds small client trees in a temporary folder, runs build_manifest or publish on them, and
// checks the JSON that comes out or the error text. build_manifest is tested alone with a fixed
// time; publish is tested through the files it leaves behind, read back with the strict parser.
// The digests below are SHA-256 of the exact bytes the tests write, so a changed file content
// needs a changed constant.
constexpr std::string_view kDigestOfAbc =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// SHA-256 of zero bytes: an empty file is still listed, with size 0 and a full digest.
constexpr std::string_view kDigestOfNothing =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr std::string_view kDigestOfWow =
    "3deccf6826ef78994f099ec321f883527e8218301605e66114268e769d1df61e";
constexpr std::string_view kDigestOfAddon =
    "613c3abf0f077f31505d3c8cc0fed9a94a49cf025af3e604c4d38259c1cdf4c7";

// A dotted name is left out at any depth, as file or folder, while _extras is left out only at the
// top of the client.
TEST(Publish, ListsEveryFileSortedWithSizeAndDigestSkippingExtrasAndHiddenNames) {
  hm::test::TempDir dir;
  dir.write("client/Wow.exe", "Wow");
  dir.write("client/Data/ruRU/realmlist.wtf", "abc");
  dir.write("client/Data/empty.MPQ", "");
  dir.write("client/Data/Z.MPQ", "abc");
  dir.write("client/Data/a.MPQ", "abc");
  dir.write("client/.hollowmere/state.json", "{}");
  dir.write("client/Data/.cache", "x");
  dir.write("client/Interface/.git/config", "x");
  dir.write("client/_extras/extras.json", R"({"extras": []})");
  // The same folder name one level down is ordinary content, so this file is expected in the list.
  dir.write("client/Interface/_extras/kept.txt", "abc");

  auto manifest = build_manifest(dir.path() / "client", 1700000000);

  ASSERT_TRUE(manifest) << manifest.error().text;
  hm::Json expected_files = hm::Json::array();
  // The order is by byte value, not by alphabet: 'Z' (0x5A) comes before 'a' (0x61), so Z.MPQ
  // precedes a.MPQ.
  for (auto [path, size, digest] : {
           std::tuple{"Data/Z.MPQ", 3, kDigestOfAbc},
           std::tuple{"Data/a.MPQ", 3, kDigestOfAbc},
           std::tuple{"Data/empty.MPQ", 0, kDigestOfNothing},
           std::tuple{"Data/ruRU/realmlist.wtf", 3, kDigestOfAbc},
           std::tuple{"Interface/_extras/kept.txt", 3, kDigestOfAbc},
           std::tuple{"Wow.exe", 3, kDigestOfWow},
       }) {
    expected_files.push_back({{"path", path}, {"size", size}, {"sha256", digest}});
  }
  // The dumped texts are compared, so the order of members counts too. The total is five files of
  // 3 bytes and one of 0, which makes 15.
  EXPECT_EQ(manifest->dump(), (hm::Json{{"generated", 1700000000},
                                        {"total", 15},
                                        {"exe", "Wow.exe"},
                                        {"realmlist", "Data/ruRU/realmlist.wtf"},
                                        {"files", expected_files}})
                                  .dump());
}

TEST(Publish, WritesTheManifestBesideTheClientAndFillsTheImprovementRecords) {
  hm::test::TempDir dir;
  dir.write("client/Wow.exe", "Wow");
  dir.write("client/_extras/clock/Interface/AddOns/Clock/Clock.toc", "addon");
  // The first record has a file on disk and stale values to be replaced; the second has a url and
  // no file on disk, so its size of 9 can come only from the record.
  dir.write("client/_extras/extras.json", R"({"extras": [{"id": "clock", "size": 0,
    "files": [{"path": "Interface/AddOns/Clock/Clock.toc", "size": 0, "sha256": ""},
              {"path": "Interface/AddOns/Clock/Big.blp", "size": 9, "sha256": "x",
               "url": "https://raw.githubusercontent.com/o/r/main/Big.blp"}],
    "dirs": ["Interface/AddOns/Clock"]}]})");

  // The trailing slash matters: parent_path() of "client/" is "client" itself, yet the manifest
  // must land beside the folder, not in it.
  auto published = publish(dir.path() / "client/");

  ASSERT_TRUE(published) << published.error().text;
  auto manifest = hm::parse_json_strict(hm::test::read_file(dir.path() / "manifest.json"));
  ASSERT_TRUE(manifest);
  // Wow.exe is the one entry: the improvement's files stay out of the client's manifest.
  ASSERT_EQ((*manifest)["files"].size(), 1u);
  EXPECT_EQ((*manifest)["files"][0]["sha256"], kDigestOfWow);
  auto catalogue =
      hm::parse_json_strict(hm::test::read_file(dir.path() / "client/_extras/extras.json"));
  ASSERT_TRUE(catalogue);
  const hm::Json& extra = (*catalogue)["extras"][0];
  EXPECT_EQ(extra["files"][0]["size"], 5);
  EXPECT_EQ(extra["files"][0]["sha256"], kDigestOfAddon);
  EXPECT_EQ(extra["files"][1]["sha256"], "x") << "a file from GitHub keeps its record";
  // The sum over both records: 5 bytes of "addon" measured on disk and 9 taken from the GitHub
  // record.
  EXPECT_EQ(extra["size"], 14);
}

TEST(Publish, EveryPublishIsANewEdition) {
  hm::test::TempDir dir;
  dir.write("client/Wow.exe", "Wow");
  // This time lies in 2096, ahead of the clock, so the clock alone would give a smaller number.
  // The new value must then be the old one plus one: 4000000001, and 4000000002 on the next run.
  dir.write("manifest.json", R"({"generated": 4000000000})");

  ASSERT_TRUE(publish(dir.path() / "client"));
  auto first = hm::parse_json_strict(hm::test::read_file(dir.path() / "manifest.json"));
  ASSERT_TRUE(publish(dir.path() / "client"));
  auto second = hm::parse_json_strict(hm::test::read_file(dir.path() / "manifest.json"));

  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)["generated"], 4000000001u);
  EXPECT_EQ((*second)["generated"], 4000000002u);
}

// The catalogue names G.toc, but nothing is written under _extras/gone; the error must name the
// file.
TEST(Publish, FailsOnAMissingImprovementFile) {
  hm::test::TempDir dir;
  dir.write("client/Wow.exe", "Wow");
  dir.write("client/_extras/extras.json",
            R"({"extras": [{"id": "gone", "files": [{"path": "Interface/AddOns/G/G.toc"}]}]})");

  auto published = publish(dir.path() / "client");

  ASSERT_FALSE(published);
  EXPECT_NE(published.error().text.find("G.toc"), std::string::npos) << published.error().text;
}

// What the Windows launcher cannot write, or takes for one file, stops the publish, in the client
// and in an improvement, though the Linux launcher would take it.
TEST(Publish, RefusesNamesTheLauncherOnWindowsRefuses) {
  struct Case {
    // Each name is written under client/ with the content "x". An empty extras_json means no
    // catalogue is written, and `named` is a part of the expected error text.
    std::vector<std::string> client_files;
    std::string extras_json;
    std::string named;
  };
  // The opening shared by the improvement cases; each case adds its files and closes the brackets.
  const std::string clock = R"({"extras": [{"id": "clock", "size": 0, "files": [)";
  // Pairs such as WOW.EXE and Wow.exe need a case-sensitive file system, or the second write would
  // hit the first file. In the last case the file names differ and only the folders clash.
  const std::vector<Case> cases{
      {{"Wow.exe", "Data/aux.MPQ"}, "", "Data/aux.MPQ"},
      {{"Wow.exe", "Data/patch."}, "", "Data/patch."},
      {{"Wow.exe", "Data/what?.txt"}, "", "Data/what?.txt"},
      {{"Wow.exe", "WOW.EXE"}, "", "WOW.EXE and Wow.exe are one file on Windows"},
      {{"Wow.exe", "Interface/AddOns/X/a.lua", "Interface/AddOns/X/A.lua"},
       "",
       "Interface/AddOns/X/A.lua and Interface/AddOns/X/a.lua are one file"},
      {{"Wow.exe", "_extras/clock/Interface/AddOns/Clock/con.lua"},
       clock +
           R"({"path": "Interface/AddOns/Clock/con.lua"}], "dirs": ["Interface/AddOns/Clock"]}]})",
       "clock: Interface/AddOns/Clock/con.lua"},
      {{"Wow.exe", "_extras/clock/Interface/AddOns/Clock/a.lua",
        "_extras/clock/Interface/AddOns/clock/b.lua"},
       clock +
           R"({"path": "Interface/AddOns/Clock/a.lua"}, {"path": "Interface/AddOns/clock/b.lua"}],
         "dirs": ["Interface/AddOns/Clock", "Interface/AddOns/clock"]}]})",
       "clock: Interface/AddOns/Clock and Interface/AddOns/clock are one file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    // A new folder for each case, so that a bad name from one cannot stop the next.
    hm::test::TempDir dir;
    for (const auto& name : c.client_files) {
      dir.write("client/" + name, "x");
    }
    if (!c.extras_json.empty()) {
      dir.write("client/_extras/extras.json", c.extras_json);
    }
    auto published = publish(dir.path() / "client");
    ASSERT_FALSE(published);
    EXPECT_NE(published.error().text.find(c.named), std::string::npos) << published.error().text;
  }
}

}  // namespace
}  // namespace hm::realm
