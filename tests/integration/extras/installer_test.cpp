// The staged installer against the dev realm: updates fetch only what changed, seed files stay
// (but locale files are always renewed), the raw-file host is given up after two tries, a damaged
// site file fails after four, a full disk ends the install at once, a pause resumes where it
// stopped, a file deeper than Windows' old 260-character limit is placed and removed, and
// nothing is written through a link out of the client.
#include <gmock/gmock.h>

#include "base/path_text.hpp"
#include "base/unicode.hpp"
#include "extras/installer.hpp"
#include "integration/extras/extras_fixture.hpp"
#include "realm/publish.hpp"
#ifndef _WIN32
#include "support/file_size_limit.hpp"
#endif

namespace hm::test {
namespace {

namespace fs = std::filesystem;

using Installer = ExtrasTest;

// Ends in a slash so that a file name can be appended directly, as in kIcons + "icon-07.blp".
const std::string kIcons = "Interface/AddOns/HollowmereIcons/";

// Counts requests by the start of their path, so one number covers a whole improvement. The
// fixture's site_requests counts a single file.
std::size_t requests_under(realm::Faults& faults, std::string_view prefix) {
  std::size_t count = 0;
  for (const auto& request : faults.requests()) {
    count += request.path.starts_with(prefix) ? 1 : 0;
  }
  return count;
}

TEST_F(Installer, UpdateFetchesOnlyTheChangedFileAndKeepsAChangedSeed) {
  write_client();
  log_in();
  ASSERT_TRUE(set_extra("hollowmere-icons", true));
  ASSERT_TRUE(set_extra("hollowmere-clock", true));
  // The icon set has 20 files, each fetched once. The later counts build on this number.
  EXPECT_EQ(requests_under(faults(), "/client/_extras/hollowmere-icons/"), 20u);

  write_to(realm_dir() / "client/_extras/hollowmere-icons" / (kIcons + "icon-07.blp"), "new art");
  write_to(realm_dir() /
               "client/_extras/hollowmere-clock/Interface/AddOns/HollowmereClock/"
               "Settings.lua",
           "HollowmereClockSettings = { format = \"%H:%M:%S\" }\r\n");
  // The catalogue describes files by size and digest, so the realm is published again after the
  // change to make it match the new bytes.
  ASSERT_TRUE(realm::publish(realm_dir() / "client"));
  write_to(client() / "Interface/AddOns/HollowmereClock/Settings.lua", "-- the player's own");

  // Switching on an improvement that is already on works as an update: what is in place is
  // compared with the current catalogue.
  ASSERT_TRUE(set_extra("hollowmere-icons", true));
  ASSERT_TRUE(set_extra("hollowmere-clock", true));
  // 20 requests from the first install and one for icon-07, the only icon changed on the server.
  EXPECT_EQ(requests_under(faults(), "/client/_extras/hollowmere-icons/"), 21u);
  EXPECT_EQ(site_requests("hollowmere-icons", kIcons + "icon-07.blp"), 2u);
  EXPECT_EQ(read_file(client() / kIcons / "icon-07.blp"), "new art");
  EXPECT_EQ(read_file(client() / "Interface/AddOns/HollowmereClock/Settings.lua"),
            "-- the player's own");
  // Settings.lua changed both on the server and at the player's. The single request is from the
  // first install, so the new version was not even downloaded.
  EXPECT_EQ(site_requests("hollowmere-clock", "Interface/AddOns/HollowmereClock/Settings.lua"), 1u);

  ASSERT_TRUE(set_extra("hollowmere-icons", true));
  EXPECT_EQ(requests_under(faults(), "/client/_extras/hollowmere-icons/"), 21u)
      << "an unchanged improvement fetches nothing";
}

// Seed names keep the player's copy of a root file (or patch slot) on an update; a locale table
// stands for one copy per locale folder and a locale patch for a folder that may come and go, so
// those always get the server's copy, in every locale folder there is.
TEST_F(Installer, AnUpdateKeepsASeedRootFileButRenewsSeedLocaleFilesInEveryFolder) {
  write_client();
  // This folder makes voice-en available and gives the locale table a second place to go. It must
  // exist before the first install.
  fs::create_directories(client() / "Data/enUS");
  log_in();
  // The xxXX in the path stands for a locale, so this one server file becomes patch-ruRU-U.MPQ in
  // Data/ruRU and patch-enUS-U.MPQ in Data/enUS.
  const std::string table = "Data/xxXX/patch-xxXX-U.MPQ";
  const std::string voice = "Data/enUS/patch-enUS-X.MPQ";
  // Reads the published catalogue afresh at each call. The second call comes after publishing and
  // so serves the new digests with the same seed marks.
  auto serve_with_seeds = [&] {
    Json catalogue = published_catalogue();
    for (auto& extra : catalogue["extras"]) {
      const std::string id = extra["id"];
      if (id == "tables" || id == "voice-en" || id == "dxvk") {
        // The braces make a list of one path. The three improvements cover a locale template, a
        // patch in one named locale folder and a plain file beside Wow.exe.
        extra["seed"] = {id == "tables" ? table : id == "voice-en" ? voice : "LICENSE-dxvk.txt"};
      }
    }
    serve_catalogue(catalogue.dump());
  };
  serve_with_seeds();
  for (const auto* id : {"tables", "voice-en", "dxvk"}) {
    auto on = set_extra(id, true);
    ASSERT_TRUE(on) << id << ": " << on.error().text;
  }
  const std::vector<fs::path> copies = {client() / "Data/ruRU/patch-ruRU-U.MPQ",
                                        client() / "Data/enUS/patch-enUS-U.MPQ"};
  // All the installed copies now differ from the server's, so what survives the update depends
  // only on the seed rules.
  for (const auto& changed :
       {copies[0], copies[1], client() / voice, client() / "LICENSE-dxvk.txt"}) {
    write_to(changed, "the player's");
  }
  // Only the table and the voice patch change on the server. The licence differs just through the
  // player's edit, and its seed mark is what keeps that edit.
  write_to(realm_dir() / "client/_extras/tables" / table, "new tables");
  write_to(realm_dir() / "client/_extras/voice-en" / voice, "new voice");
  ASSERT_TRUE(realm::publish(realm_dir() / "client"));
  serve_with_seeds();

  for (const auto* id : {"tables", "voice-en", "dxvk"}) {
    auto on = set_extra(id, true);
    ASSERT_TRUE(on) << id << ": " << on.error().text;
  }
  for (const auto& copy : copies) {
    EXPECT_EQ(read_file(copy), "new tables") << copy;
  }
  EXPECT_EQ(read_file(client() / voice), "new voice");
  EXPECT_EQ(read_file(client() / "LICENSE-dxvk.txt"), "the player's");

  fs::create_directories(client() / "Data/deDE");  // a locale folder added since
  // The improvement is already installed, but the new folder has no copy yet. Switching it on
  // again finds the gap and fills it.
  ASSERT_TRUE(set_extra("tables", true));
  EXPECT_EQ(read_file(client() / "Data/deDE/patch-deDE-U.MPQ"), "new tables");
  EXPECT_FALSE(state().extras_partial.contains("tables"));
}

TEST_F(Installer, GivesUpTheRawFileHostAfterTwoTriesAndStampsThePartialInstall) {
  write_client();
  log_in();
  // The 503 answers each request for this file, so trying again cannot help.
  raw_files().faults().add(forced_reply("/hollowmere/map/main/HollowmereMap/Zones.lua", 503));
  auto on = set_extra("hollowmere-map", true);
  ASSERT_TRUE(on) << on.error().text;
  // The command succeeds and explains the gap in its answer, because an unreachable raw-file host
  // does not undo the rest of the improvement.
  EXPECT_EQ(*on,
            "«Карта с координатами» стоит, но часть файлов не скачалась с GitHub. Лаунчер докачает "
            "их позже сам.");
  EXPECT_EQ(raw_files().faults().requests_to("/hollowmere/map/main/HollowmereMap/Zones.lua").size(),
            2u);
  EXPECT_TRUE(
      raw_files().faults().requests_to("/hollowmere/map/main/HollowmereMap/Map.lua").empty())
      << "later raw files are not tried";
  for (const auto& request : raw_files().faults().requests()) {
    EXPECT_FALSE(request.header("Authorization")) << "no token for the raw-file host";
  }
  EXPECT_TRUE(fs::exists(client() / "Interface/AddOns/HollowmereMap/HollowmereMap.toc"));
  // Two tries have one pause of two seconds between them. The fixture's sleeper records the wait
  // instead of sleeping.
  EXPECT_EQ(waits_, (std::vector<std::chrono::seconds>{std::chrono::seconds(2)}));
  LocalState recorded = state();
  EXPECT_EQ(recorded.extras.at("hollowmere-map"), "1.0");
  // The version is recorded as for a full install, and this stamp marks the gap. Play uses its age
  // to decide when to fetch the rest.
  EXPECT_EQ(recorded.extras_partial.at("hollowmere-map"), static_cast<std::uint64_t>(kNow));
}

TEST_F(Installer, FailsADamagedSiteFileAfterFourTriesWithoutTheMarker) {
  write_client();
  log_in();
  const std::string lua = "Interface/AddOns/HollowmereClock/Clock.lua";
  // The fault spoils the contents of the reply, not the request. The file arrives, and checking it
  // against the catalogue is what fails.
  faults().add(fault_on("/client/_extras/hollowmere-clock/" + lua,
                        [](realm::Fault& fault) { fault.flip_at = 3; }));
  auto failed = set_extra("hollowmere-clock", true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Файл " + lua + " пришёл повреждённым.");
  EXPECT_EQ(site_requests("hollowmere-clock", lua), 4u);
  // Four tries have three waits between them. The site gets twice as many tries as the raw-file
  // host, and here the failure ends the install.
  EXPECT_EQ(waits_, std::vector<std::chrono::seconds>(3, std::chrono::seconds(2)));
  // Files are staged first and placed later, so one bad file leaves no half-made add-on in the
  // client.
  EXPECT_FALSE(fs::exists(client() / "Interface/AddOns/HollowmereClock"));
  // A damaged part file must not stay, or the next install would resume from bad bytes.
  EXPECT_FALSE(fs::exists(extra_work_dir(client(), "hollowmere-clock") / (lua + ".part")));
  EXPECT_FALSE(state().extras.contains("hollowmere-clock"));
}

// The full disk is Linux's file size limit (setrlimit), which Windows has not.
#ifndef _WIN32
TEST_F(Installer, FullDiskEndsTheInstallAtOnceWithTheDisksCause) {
  write_client();
  log_in();
  Result<Json> failed;
  {
    // The limit is reached a quarter of the way through the file. It applies to the whole process,
    // so the block lifts it before the checks below run.
    FileSizeLimit disk(4 << 20);  // the texture pack is 16 MiB
    failed = set_extra("textures-hd", true);
  }
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, ErrorCode::kDisk);
  EXPECT_THAT(failed.error().text,
              testing::HasSubstr(": файл больше, чем разрешают диск или система (File too large)"));
  // A full disk is not a network failure: fetching again cannot help, so there is no wait and no
  // second request.
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(site_requests("textures-hd", "Data/patch-M.MPQ"), 1u);
  EXPECT_FALSE(fs::exists(client() / "Data/patch-M.MPQ"));
  EXPECT_FALSE(state().extras.contains("textures-hd"));
}
#endif

// Asks for a pause once the first piece of the file has arrived.
class PauseOnFirstProgress final : public Events {
 public:
  explicit PauseOnFirstProgress(AppState& state) : state_(state) {}
  void progress(const Progress&) override {}
  void update(const UpdateProgress&) override {}
  void extra(const ExtraProgress& p) override {
    // The lock lets progress be reported from more than one thread. The test itself reads `seen`
    // only after install_extra has returned.
    std::lock_guard lock(mutex_);
    seen.push_back(p.done);
    // A report of zero would pause before anything is on disk, and a complete one too late.
    // `paused_` limits this to one request, so the resumed install can finish.
    if (!paused_ && p.done > 0 && p.done < p.total) {
      paused_ = true;
      state_.jobs.cancel();
    }
  }
  std::vector<std::uint64_t> seen;

 private:
  AppState& state_;
  std::mutex mutex_;
  bool paused_ = false;
};

TEST_F(Installer, ResumesAPausedLargeFileFromItsPartFile) {
  write_client();
  log_in();
  PauseOnFirstProgress events(context().state);
  Context paced{context().state, context().platform, context().realm, events, context().tunables};
  // At this pace the 16 MiB file takes about two seconds, which leaves time for the pause to take
  // effect before the download ends.
  paced.tunables.pace_bytes_per_second = 8'000'000;
  auto catalogue = fetch_catalogue(paced, context().state.config().token.value_or(""), client());
  ASSERT_TRUE(catalogue) << catalogue.error().text;
  const Extra* textures = find_extra(*catalogue, "textures-hd");
  ASSERT_NE(textures, nullptr);

  const std::string token = *context().state.config().token;
  // install_extra is called directly because this test needs its own context, whose events ask for
  // the pause.
  auto paused = install_extra(paced, client(), *textures, *catalogue, token);
  ASSERT_FALSE(paused);
  EXPECT_EQ(paused.error().text, "PAUSED");
  const fs::path part = extra_work_dir(client(), "textures-hd") / "Data/patch-M.MPQ.part";
  // Measured before resuming, while the part file still exists. It is the lower bound for the
  // first progress report of the second run.
  const std::uint64_t present = fs::file_size(part);
  EXPECT_GT(present, 0u);
  EXPECT_FALSE(fs::exists(client() / "Data/patch-M.MPQ"));

  // Reports of the first run are dropped so that front() is the first one after resuming.
  events.seen.clear();
  auto job = context().state.jobs.claim(JobKind::kExtra);  // a new job clears the pause request
  auto resumed = install_extra(paced, client(), *textures, *catalogue, token);
  ASSERT_TRUE(resumed) << resumed.error().text;
  ASSERT_FALSE(events.seen.empty());
  // At least, not exactly: the first report may already include newly received bytes.
  EXPECT_GE(events.seen.front(), present) << "done starts at the bytes already present";
  EXPECT_EQ(events.seen.back(), textures->size);
  EXPECT_EQ(fs::file_size(client() / "Data/patch-M.MPQ"), textures->size);
}

TEST_F(Installer, NeedsALocaleFolderForALocaleTemplate) {
  write_client();
  log_in();
  // The sample client's only locale folder goes, so the xxXX template has nothing to stand for.
  // The install must fail instead of creating a folder.
  fs::remove_all(client() / "Data/ruRU");
  auto failed = set_extra("tables", true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text,
            "В клиенте нет языковой папки (Data\\ruRU, Data\\enUS…): некуда поставить таблицы.");
  EXPECT_FALSE(state().extras.contains("tables"));
}

// Past 260 characters inside the client (and further still in the improvement's working folder,
// where it is staged): placed, then removed with its add-on folder.
TEST_F(Installer, PlacesAndRemovesAnAddOnFileDeeperThan260Characters) {
  write_client();
  log_in();
  const std::string dir = "Interface/AddOns/Глубокий аддон";
  std::string deep = dir;
  // 31 characters of add-on path, four folders of 61 with their slashes and 9 for the file name
  // make 284, before the client's own path is added.
  for (char letter : {'a', 'b', 'c', 'd'}) {
    deep += "/" + std::string(60, letter);
  }
  deep += "/Deep.lua";
  // Windows counts UTF-16 units. Counting the UTF-8 bytes would take each Cyrillic letter twice
  // and overstate the length.
  ASSERT_GT(utf16_from_utf8(utf8_from_path(client() / path_from_utf8(deep))).size(), 260U);
  Json catalogue = published_catalogue();
  catalogue["extras"].push_back(Json{{"id", "deep"},
                                     {"title", "Глубокий аддон"},
                                     {"note", ""},
                                     {"version", "1"},
                                     {"size", 0},
                                     {"files", {{{"path", deep}}}},
                                     {"dirs", {dir}}});
  // The catalogue and the file must both be in the realm before it is published, since the new
  // entry names a file with no size or digest.
  write_to(realm_dir() / "client/_extras/extras.json", catalogue.dump());
  write_to(realm_dir() / "client/_extras/deep" / path_from_utf8(deep), "-- deep");
  ASSERT_TRUE(realm::publish(realm_dir() / "client"));

  auto on = set_extra("deep", true);
  ASSERT_TRUE(on) << on.error().text;
  EXPECT_EQ(read_file(client() / path_from_utf8(deep)), "-- deep");
  EXPECT_TRUE(state().extras.contains("deep"));
  ASSERT_TRUE(set_extra("deep", false));
  // Checks the add-on folder itself: the four nested folders must go as well, not just the file.
  EXPECT_FALSE(fs::exists(client() / path_from_utf8(dir)));
  EXPECT_FALSE(state().extras.contains("deep"));
}

// Wine's CreateSymbolicLinkW makes no link, and std::filesystem makes none on Windows.
#ifndef _WIN32
TEST_F(Installer, NeverWritesOrDeletesThroughALinkOutOfTheClient) {
  write_client();
  log_in();
  TempDir outside;
  fs::create_directories(outside.path() / "AddOns/HollowmereClock");
  write_to(outside.path() / "AddOns/HollowmereClock/Keep.lua", "outside");
  fs::remove_all(client() / "Interface");
  // From here on, Interface/AddOns inside the client leads to the outside folder, so plain path
  // operations would reach files there.
  fs::create_directory_symlink(outside.path(), client() / "Interface");

  auto refused = set_extra("hollowmere-clock", true);
  ASSERT_FALSE(refused) << "the folder exists through the link: not ours";
  // With the folder gone, the check for a foreign add-on passes and the install gets as far as
  // placing files, where the link has to stop it.
  fs::remove_all(outside.path() / "AddOns");
  auto failed = set_extra("hollowmere-clock", true);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text.starts_with("Не удалось поставить Interface/AddOns/"))
      << failed.error().text;
  EXPECT_FALSE(fs::exists(outside.path() / "AddOns"));

  // Removal of a recorded install does not follow the link either.
  write_to(outside.path() / "AddOns/HollowmereClock/Keep.lua", "outside");
  // The record is written by hand because no install can succeed here. It makes removal treat the
  // add-on as installed, so the link is what protects the file.
  static_cast<void>(
      edit_state(client(), [](LocalState& s) { s.extras["hollowmere-clock"] = "1"; }));
  ASSERT_TRUE(set_extra("hollowmere-clock", false));
  EXPECT_EQ(read_file(outside.path() / "AddOns/HollowmereClock/Keep.lua"), "outside");
}
#endif

}  // namespace
}  // namespace hm::test
