// play's improvement steps: defaults switched on one at a time, a default this client refuses
// settled for good, the repair of installed improvements, everything skipped while a download
// holds the slot, and the retired ReShade improvement removed.
#include "game/play.hpp"
#include "integration/extras/extras_fixture.hpp"

namespace hm::test {
namespace {

namespace fs = std::filesystem;

using PlayImprovements = ExtrasTest;

TEST_F(PlayImprovements, SwitchesOnDefaultsAndSettlesOneThatMeetsAForeignFile) {
  write_client();
  log_in();
  // The fixture switches Vulkan off. With it on, dxvk counts as a default for this machine beside
  // wow-optimize.
  platform().vulkan = true;
  write_to(client() / "wow_optimize.dll", "the player's own build");
  ASSERT_TRUE(hm::play(context(), archive()));
  LocalState recorded = state();
  EXPECT_EQ(recorded.extras_on, (std::vector<std::string>{"dxvk"}));
  // Both ids are settled, the installed one and the refused one. The foreign DLL will therefore
  // not bring the same refusal at each start.
  EXPECT_EQ(recorded.extras_decided, (std::vector<std::string>{"dxvk", "wow-optimize"}));
  EXPECT_EQ(read_file(client() / "wow_optimize.dll"), "the player's own build");
  EXPECT_NE(config_wtf().find("SET gxMultisample \"8\""), std::string::npos);
  // An improvement that cannot be installed does not keep the game from starting.
  EXPECT_EQ(platform().game_starts().size(), 1u);
}

TEST_F(PlayImprovements, SettlesOnlyTheDefaultsThisClientRefuses) {
  write_client(false);  // a stock Wow.exe, which cannot load AwesomeWotlkLib.dll
  log_in();
  // The realm offers AwesomeWotlk as a default too (served in place of the published catalogue,
  // which the suite's other tests share).
  Json offered = published_catalogue();
  for (auto& entry : offered["extras"]) {
    if (entry["id"] == "awesome-wotlk") {
      entry["default_on"] = true;
    }
  }
  serve_catalogue(offered.dump());
  // Added after serve_catalogue, which clears the earlier faults and would have dropped this one.
  faults().add(forced_reply("/client/_extras/wow-optimize/version.dll", 503));
  ASSERT_TRUE(hm::play(context(), archive()));
  LocalState recorded = state();
  EXPECT_EQ(recorded.extras_decided, std::vector<std::string>{"awesome-wotlk"})
      << "the refused Wow.exe settles it; a failed download is tried again at the next play";
  EXPECT_TRUE(recorded.extras.empty());
  EXPECT_FALSE(fs::exists(client() / "AwesomeWotlkLib.dll"));

  // Serving the catalogue again clears the faults, and the 503 with them, so wow-optimize can now
  // be downloaded.
  serve_catalogue(offered.dump());  // the same offer, without the failing download
  ASSERT_TRUE(hm::play(context(), archive()));
  EXPECT_TRUE(state().extras.contains("wow-optimize"));
  // The unsuitable Wow.exe is noticed before the DLL is requested.
  EXPECT_EQ(faults().requests_to("/client/_extras/awesome-wotlk/AwesomeWotlkLib.dll").size(), 0u);
}

TEST_F(PlayImprovements, AwesomeWotlkNeedsAWowExeThatLoadsIt) {
  struct Case {
    std::string name;
    std::function<void()> make_wow_exe;
    bool installs;
  };
  const fs::path exe = client() / "Wow.exe";
  // The cases run in this order on one client. The only one that installs comes last, so the
  // earlier checks for a missing DLL cannot meet one left by a success.
  const std::vector<Case> cases{
      {"a stock Wow.exe", [&] { write_client(false); }, false},
      {"a Wow.exe too short to hold the hook", [&] { write_to(exe, "MZ"); }, false},
      {"no Wow.exe to read",
       [&] {
         fs::remove(exe);
         // A folder under this name exists but cannot be read as a file, which tests a failed read
         // and not just a missing path.
         fs::create_directory(exe);
       },
       false},
      {"the patched Wow.exe",
       [&] {
         // The case before left a folder called Wow.exe, which has to go before the file can be
         // written.
         fs::remove_all(exe);
         write_client(true);
       },
       true},
  };
  write_client();
  log_in();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make_wow_exe();
    auto on = set_extra("awesome-wotlk", true);
    EXPECT_EQ(fs::exists(client() / "AwesomeWotlkLib.dll"), c.installs);
    EXPECT_EQ(state().extras.contains("awesome-wotlk"), c.installs);
    if (c.installs) {
      EXPECT_TRUE(on) << on.error().text;
      continue;
    }
    ASSERT_FALSE(on);
    EXPECT_EQ(on.error().code, ErrorCode::kConflict);
    EXPECT_EQ(on.error().text,
              "«AwesomeWotlk» работает только с Wow.exe, который умеет его подгружать. Клиент с "
              "сервера получит такой при «Обновить клиент» или «Проверить файлы»; свой клиент "
              "можно пропатчить AwesomeWotlkPatch.exe из awesome_wotlk.");
  }
}

TEST_F(PlayImprovements, RepairsWhatChangedVersionOrStayedPartialForADay) {
  struct Case {
    std::string name;
    std::string recorded_version;
    std::optional<std::uint64_t> partial_since;
    bool repaired;
  };
  const std::uint64_t now = kNow;
  // A gap is repaired from 86,400 seconds on, and 86,399 is too soon. For a stamp in the future, a
  // plain unsigned subtraction would wrap to a huge age, so that case must count as not yet due.
  const std::vector<Case> cases{
      {"the realm's version", "1.1", std::nullopt, false},
      {"another version", "1.0", std::nullopt, true},
      {"partial for a day", "1.1", now - 86'400, true},
      {"partial for less than a day", "1.1", now - 86'399, false},
      {"partial, stamped in the future", "1.1", now + 3'600, false},
  };
  write_client();
  log_in();
  ASSERT_TRUE(set_extra("hollowmere-clock", true));
  // wow-optimize is marked as settled so that play does not install it as a default. Its progress
  // events would be mistaken for a repair of the clock.
  ASSERT_TRUE(
      edit_state(client(), [](LocalState& s) { s.extras_decided.push_back("wow-optimize"); }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the record is changed, and both fields are set anew, so no case depends on the one
    // before it.
    ASSERT_TRUE(edit_state(client(), [&](LocalState& s) {
      s.extras["hollowmere-clock"] = c.recorded_version;
      s.extras_partial.erase("hollowmere-clock");
      if (c.partial_since) {
        s.extras_partial["hollowmere-clock"] = *c.partial_since;
      }
    }));
    const std::size_t events_before = extra_events().size();
    ASSERT_TRUE(hm::play(context(), archive()));
    // The clock's files are intact in each case, so new progress events are what show that a
    // repair ran.
    EXPECT_EQ(extra_events().size() > events_before, c.repaired);
    LocalState recorded = state();
    if (c.repaired) {
      EXPECT_EQ(recorded.extras.at("hollowmere-clock"), "1.1");
      EXPECT_FALSE(recorded.extras_partial.contains("hollowmere-clock"));
    } else {
      // Without a repair the record must stay as it was, including a stamp that is not yet due.
      EXPECT_EQ(recorded.extras.at("hollowmere-clock"), c.recorded_version);
      EXPECT_EQ(recorded.extras_partial.contains("hollowmere-clock"), c.partial_since.has_value());
    }
  }
}

TEST_F(PlayImprovements, SkipsEveryImprovementWhileADownloadHoldsTheSlot) {
  write_client();
  log_in();
  {
    auto download = context().state.jobs.claim(JobKind::kDownload);
    ASSERT_TRUE(hm::play(context(), archive()));
  }
  EXPECT_TRUE(state().extras.empty());
  // Skipped defaults stay undecided, so a later play with the slot free can still install them.
  EXPECT_TRUE(state().extras_decided.empty());
  EXPECT_FALSE(fs::exists(client() / "wow_optimize.dll"));
  EXPECT_EQ(platform().game_starts().size(), 1u);
}

TEST_F(PlayImprovements, RemovesTheRetiredReShadeAndOffersDxvkAgain) {
  write_client();
  // These bytes match the retired ReShade digest in the realm record, which marks the DLL as one
  // that may be deleted.
  write_to(client() / "d3d9.dll", realm::fake_reshade_d3d9());
  write_to(client() / "ReShade.ini", "[GENERAL]");
  write_to(client() / "ReShade.log", "log");
  write_to(client() / "reshade-shaders/Shaders/a.fx", "shader");
  write_to(client() / "WTF/Config.wtf", "SET gxMultisample \"1\"\r\n");
  write_to(extra_work_dir(client(), "reshade") / "d3d9.dll.part", "half");
  // The setting is held at "1" and had no value before, so undoing it means deleting its line.
  // dxvk is listed as decided to show that this removal makes it undecided again.
  static_cast<void>(edit_state(client(), [](LocalState& s) {
    s.extras["reshade"] = "4.9";
    s.extras_on = {"reshade"};
    s.extras_decided = {"reshade", "dxvk"};
    s.cvars_held["gxMultisample"] = "1";
    s.cvars_before["gxMultisample"] = std::nullopt;
  }));
  // With no session, dxvk cannot be installed in the same run, so the checks below see the state
  // just as the removal left it.
  ASSERT_TRUE(hm::play(context(), archive()));  // no session: only the retired removal
  for (auto name : {"d3d9.dll", "ReShade.ini", "ReShade.log", "reshade-shaders"}) {
    EXPECT_FALSE(fs::exists(client() / name)) << name;
  }
  EXPECT_FALSE(fs::exists(extra_work_dir(client(), "reshade")));
  EXPECT_EQ(config_wtf().find("gxMultisample"), std::string::npos);
  LocalState recorded = state();
  EXPECT_TRUE(recorded.extras.empty());
  EXPECT_TRUE(recorded.extras_on.empty());
  EXPECT_TRUE(recorded.extras_decided.empty());
  EXPECT_TRUE(recorded.cvars_held.empty());
}

}  // namespace
}  // namespace hm::test
