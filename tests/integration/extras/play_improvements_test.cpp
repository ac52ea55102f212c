// play's improvement steps: defaults switched on one at a time, a default met by a foreign file
// settled for good, everything skipped while a download holds the slot, and the retired ReShade
// improvement removed.
#include "game/play.hpp"
#include "integration/extras/extras_fixture.hpp"

namespace hm::test {
namespace {

namespace fs = std::filesystem;

using PlayImprovements = ExtrasTest;

TEST_F(PlayImprovements, SwitchesOnDefaultsAndSettlesOneThatMeetsAForeignFile) {
  write_client();
  log_in();
  // Overrides the fixture's false, so that dxvk counts as a default on this machine.
  platform().vulkan = true;
  // Lies where the wow-optimize default would be installed, with no record of an install.
  write_to(client() / "wow_optimize.dll", "the player's own build");
  ASSERT_TRUE(hm::play(context(), archive()));
  LocalState recorded = state();
  EXPECT_EQ(recorded.extras_on, (std::vector<std::string>{"dxvk"}));
  // Both defaults are settled although only dxvk was installed. The refused one is recorded as
  // decided, so a later play does not try it again.
  EXPECT_EQ(recorded.extras_decided, (std::vector<std::string>{"dxvk", "wow-optimize"}));
  EXPECT_EQ(read_file(client() / "wow_optimize.dll"), "the player's own build");
  EXPECT_NE(config_wtf().find("SET gxMultisample \"8\""), std::string::npos);
  // A default that cannot be installed must not keep the game from starting.
  EXPECT_EQ(platform().game_starts().size(), 1u);
}

TEST_F(PlayImprovements, SkipsEveryImprovementWhileADownloadHoldsTheSlot) {
  write_client();
  log_in();
  {
    // Held across the whole play call, which skips the improvements instead of waiting for the
    // slot or failing.
    auto download = context().state.jobs.claim(JobKind::kDownload);
    ASSERT_TRUE(hm::play(context(), archive()));
  }
  EXPECT_TRUE(state().extras.empty());
  // Nothing is decided either, so the defaults remain open for a later play.
  EXPECT_TRUE(state().extras_decided.empty());
  EXPECT_FALSE(fs::exists(client() / "wow_optimize.dll"));
  EXPECT_EQ(platform().game_starts().size(), 1u);
}

TEST_F(PlayImprovements, RemovesTheRetiredReShadeAndOffersDxvkAgain) {
  write_client();
  // These bytes have the digest that the fixture puts into reshade_d3d9_sha256, so the DLL is
  // recognised as the retired one.
  write_to(client() / "d3d9.dll", realm::fake_reshade_d3d9());
  write_to(client() / "ReShade.ini", "[GENERAL]");
  write_to(client() / "ReShade.log", "log");
  write_to(client() / "reshade-shaders/Shaders/a.fx", "shader");
  write_to(client() / "WTF/Config.wtf", "SET gxMultisample \"1\"\r\n");
  write_to(extra_work_dir(client(), "reshade") / "d3d9.dll.part", "half");
  static_cast<void>(edit_state(client(), [](LocalState& s) {
    s.extras["reshade"] = "4.9";
    s.extras_on = {"reshade"};
    s.extras_decided = {"reshade", "dxvk"};
    s.cvars_held["gxMultisample"] = "1";
    // An empty earlier value means that the setting was absent before, so removal deletes the line
    // from Config.wtf instead of restoring a value.
    s.cvars_before["gxMultisample"] = std::nullopt;
  }));
  ASSERT_TRUE(hm::play(context(), archive()));  // no session: only the retired removal
  for (auto name : {"d3d9.dll", "ReShade.ini", "ReShade.log", "reshade-shaders"}) {
    EXPECT_FALSE(fs::exists(client() / name)) << name;
  }
  EXPECT_FALSE(fs::exists(extra_work_dir(client(), "reshade")));
  EXPECT_EQ(config_wtf().find("gxMultisample"), std::string::npos);
  LocalState recorded = state();
  EXPECT_TRUE(recorded.extras.empty());
  EXPECT_TRUE(recorded.extras_on.empty());
  // dxvk was decided beforehand and is cleared together with reshade, which makes it an open
  // default again.
  EXPECT_TRUE(recorded.extras_decided.empty());
  EXPECT_TRUE(recorded.cvars_held.empty());
}

}  // namespace
}  // namespace hm::test
