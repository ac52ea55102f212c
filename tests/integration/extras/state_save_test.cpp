// Switching improvements when state.json or a placed file cannot be written: the command fails
// with a sentence and the client stays as the record says, so that a later switch finds nothing
// unrecorded in its way.
#include "base/path_text.hpp"
#include "core/config.hpp"
#include "integration/extras/extras_fixture.hpp"
#include "realm/publish.hpp"
#include "support/state_save_fault.hpp"

namespace hm::test {
namespace {

namespace fs = std::filesystem;

using StateSave = ExtrasTest;

// Only the start of the sentence is compared, up to the colon after the path of state.json, so the
// reason that follows may vary. A failed ASSERT here leaves just this helper, and the caller's own
// checks still run.
void expect_save_failure(const Result<Json>& answer, const fs::path& client) {
  ASSERT_FALSE(answer) << "a switch that could not be recorded is no success";
  EXPECT_EQ(answer.error().code, ErrorCode::kDisk);
  EXPECT_TRUE(answer.error().text.starts_with("Не удалось сохранить " +
                                              utf8_from_path(state_path(client)) + ": "))
      << answer.error().text;
}

TEST_F(StateSave, AFirstInstallThatCannotBeRecordedPlacesNothing) {
  struct Case {
    std::string id;
    std::string placed;  // a name the install puts in the client
  };
  write_client();
  log_in();
  // Done before the cap applies, so that the switch's own save of state.json is the write that
  // fails.
  record_a_large_client(client());
  const std::string config_before = config_wtf();
  for (const auto& c :
       {Case{"hollowmere-clock", "Interface/AddOns/HollowmereClock"}, Case{"dxvk", "d3d9.dll"}}) {
    SCOPED_TRACE(c.id);
    {
      // The cap lasts until the end of this block; the checks and the second install below run
      // without it.
      FileSizeLimit full(kFileCap);
      expect_save_failure(set_extra(c.id, true), client());
    }
    EXPECT_FALSE(fs::exists(client() / c.placed));
    EXPECT_FALSE(state().extras.contains(c.id));
    // The second pass compares with the text read before the first one, so switching the clock on
    // and off must also leave Config.wtf as it was.
    EXPECT_EQ(config_wtf(), config_before) << "no CVar held without its record";

    // With room again the install goes through: nothing unrecorded is in its way.
    auto on = set_extra(c.id, true);
    ASSERT_TRUE(on) << on.error().text;
    EXPECT_TRUE(fs::exists(client() / c.placed));
    EXPECT_TRUE(state().extras.contains(c.id));
    // Switching off again gives the next case a client without improvements.
    auto off = set_extra(c.id, false);
    ASSERT_TRUE(off) << off.error().text;
    EXPECT_FALSE(fs::exists(client() / c.placed));
  }
}

TEST_F(StateSave, ASwitchOffThatCannotBeRecordedRemovesNothing) {
  write_client();
  log_in();
  ASSERT_TRUE(set_extra("hollowmere-clock", true));
  record_a_large_client(client());
  {
    FileSizeLimit full(kFileCap);
    expect_save_failure(set_extra("hollowmere-clock", false), client());
  }
  // A file inside the folder is checked, since an emptied folder would still exist.
  EXPECT_TRUE(fs::exists(client() / "Interface/AddOns/HollowmereClock/Clock.lua"));
  EXPECT_TRUE(state().extras.contains("hollowmere-clock"));
  // The list of improvements switched on must survive as well as the record of installed ones; a
  // failed switch changes neither.
  EXPECT_EQ(state().extras_on, std::vector<std::string>{"hollowmere-clock"});

  ASSERT_TRUE(set_extra("hollowmere-clock", false));
  EXPECT_FALSE(fs::exists(client() / "Interface/AddOns/HollowmereClock"));
}

// Switching on the second texture pack has to take out the first. When the save fails, the old
// pack must keep both its file and its record, and the new one must get none.
TEST_F(StateSave, AnUntickedConflictThatCannotBeRecordedStaysInstalled) {
  write_client();
  log_in();
  ASSERT_TRUE(set_extra("textures-classic", true));
  const std::string classic = read_file(client() / "Data/patch-M.MPQ");
  record_a_large_client(client());
  {
    FileSizeLimit full(kFileCap);
    expect_save_failure(set_extra("textures-hd", true), client());
  }
  // Compared inside EXPECT_TRUE, so a mismatch does not print two archives.
  EXPECT_TRUE(read_file(client() / "Data/patch-M.MPQ") == classic) << "the unticked pack stays";
  EXPECT_TRUE(state().extras.contains("textures-classic"));
  EXPECT_FALSE(state().extras.contains("textures-hd"));
}

TEST_F(StateSave, AnUpdateThatCannotBeRecordedKeepsTheInstalledVersion) {
  write_client();
  log_in();
  ASSERT_TRUE(set_extra("hollowmere-clock", true));
  const fs::path lua = client() / "Interface/AddOns/HollowmereClock/Clock.lua";
  const std::string installed = read_file(lua);
  write_to(realm_dir() /
               "client/_extras/hollowmere-clock/Interface/AddOns/HollowmereClock/"
               "Clock.lua",
           "-- a newer clock");
  // The changed file has to be published before the next switch, which then meets a newer clock
  // than the one installed.
  ASSERT_TRUE(realm::publish(realm_dir() / "client"));
  record_a_large_client(client());
  {
    FileSizeLimit full(kFileCap);
    // Switching on what is already on is how this test asks for the update.
    expect_save_failure(set_extra("hollowmere-clock", true), client());
  }
  EXPECT_EQ(read_file(lua), installed);
  EXPECT_EQ(state().extras.at("hollowmere-clock"), "1.1");

  ASSERT_TRUE(set_extra("hollowmere-clock", true));
  EXPECT_EQ(read_file(lua), "-- a newer clock");
}

TEST_F(StateSave, APlacementCutShortIsFinishedByTheNextSwitch) {
  write_client();
  log_in();
  // Staged by an earlier call, so that only the copy into the locale folder meets the cap.
  const std::string name = "Data/xxXX/patch-xxXX-U.MPQ";
  const fs::path published = realm_dir() / "client/_extras/tables" / name;
  const fs::path staged = extra_work_dir(client(), "tables") / name;
  // The copy is put into the work folder before the cap applies, because writing it there under
  // the cap would fail too early.
  fs::create_directories(staged.parent_path());
  fs::copy_file(published, staged);
  {
    // Half the file's size: a patch of 1000 bytes would be cut at 500. The record has to fit under
    // the same cap, as the check after this block expects it to be saved.
    FileSizeLimit full(fs::file_size(published) / 2);
    auto cut = set_extra("tables", true);
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().text.starts_with("Не удалось поставить " + name + ": "))
        << cut.error().text;
  }
  EXPECT_TRUE(state().extras.contains("tables")) << "recorded before its files were placed";

  auto on = set_extra("tables", true);
  ASSERT_TRUE(on) << on.error().text;
  // The published name has xxXX in both the folder and the file name; in this client both become
  // ruRU.
  EXPECT_TRUE(read_file(client() / "Data/ruRU/patch-ruRU-U.MPQ") == read_file(published));
  // Once every file is in place the improvement no longer counts as partly placed.
  EXPECT_FALSE(state().extras_partial.contains("tables"));
}

}  // namespace
}  // namespace hm::test
