// The first-run defaults and the held CVars: what play writes into Config.wtf and how far
// LocalState.defaults advances, over the plays of one client.
#include <gtest/gtest.h>

#include "game/settings_steps.hpp"
#include "support/temp_dir.hpp"
#include "wow/local_state.hpp"

namespace hm {
namespace {

using test::read_file;
using test::TempDir;

// Seeds a client's saved state and Config.wtf, runs one settings step, and reads back what it
// left. The first-run step keeps its progress in the saved state: 0 before anything is written, 1
// after the basic defaults, 2 when finished. Held CVars come from the same state and are forced
// into the file again. The text here is what a client without a Config.wtf receives.
const std::string kFirstRun =
    "SET gxWindow \"1\"\r\nSET gxMaximize \"1\"\r\nSET cameraDistanceMaxFactor \"2\"\r\n"
    "SET Sound_EnableSoundWhenGameIsInBG \"1\"\r\n";

// One play: the saved progress and file before it, and both after it.
struct DefaultsCase {
  std::string name;
  std::uint8_t defaults_before;
  std::optional<std::string> wtf_before;  // nullopt: no Config.wtf
  std::string wtf_after;
  std::uint8_t defaults_after;
};

class FirstRunDefaults : public testing::TestWithParam<DefaultsCase> {};

TEST_P(FirstRunDefaults, AdvanceOneStepPerPlay) {
  const auto& c = GetParam();
  TempDir client;
  LocalState state;
  state.defaults = c.defaults_before;
  // The step takes only the client's path, so the progress has to be on disk before the call.
  ASSERT_TRUE(save_state(client.path(), state));
  if (c.wtf_before) {
    client.write("WTF/Config.wtf", *c.wtf_before);
  }
  apply_first_run_defaults(client.path());
  EXPECT_EQ(read_file(client.path() / "WTF/Config.wtf"), c.wtf_after);
  EXPECT_EQ(load_state(client.path()).defaults, c.defaults_after);
}

// hwDetect "0" steers the rows. At progress 0 it means the game has already run, so nothing is
// written and progress jumps to 2. At progress 1 it adds farclip and finishes, while "1" leaves
// progress at 1 for a later play. GXWINDOW counts as present despite its case, so only the two
// missing defaults are appended.
INSTANTIATE_TEST_SUITE_P(
    SettingsSteps, FirstRunDefaults,
    testing::Values(DefaultsCase{"NewClientGetsTheDefaults", 0, std::nullopt, kFirstRun, 1},
                    DefaultsCase{"DetectedHardwareAtFirstPlayWritesNothing", 0,
                                 "SET hwDetect \"0\"\r\n", "SET hwDetect \"0\"\r\n", 2},
                    DefaultsCase{
                        "PresentCvarsAreNotOverwritten", 0,
                        "SET GXWINDOW \"0\"\r\nSET cameraDistanceMaxFactor \"1\"\r\n",
                        "SET GXWINDOW \"0\"\r\nSET cameraDistanceMaxFactor \"1\"\r\n"
                        "SET gxMaximize \"1\"\r\nSET Sound_EnableSoundWhenGameIsInBG \"1\"\r\n",
                        1},
                    DefaultsCase{"ViewDistanceOnceTheHardwareIsDetected", 1, "SET hwDetect \"0\"\n",
                                 "SET hwDetect \"0\"\r\nSET farclip \"1277\"\r\n", 2},
                    DefaultsCase{"NoViewDistanceBeforeDetection", 1, "SET hwDetect \"1\"\r\n",
                                 "SET hwDetect \"1\"\r\n", 1},
                    DefaultsCase{"FinishedWritesNothing", 2, "SET gxWindow \"0\"\r\n",
                                 "SET gxWindow \"0\"\r\n", 2}),
    [](const auto& info) { return info.param.name; });

// Progress may move only after a successful write; otherwise the next play would skip defaults
// that never reached the file.
TEST(SettingsSteps, AFailedWriteLeavesTheDefaultsToTheNextPlay) {
  TempDir client;
  client.write("WTF", "a file where the folder should be");
  apply_first_run_defaults(client.path());
  EXPECT_EQ(load_state(client.path()).defaults, 0);
}

// The first gxMultisample line takes the held value in place and its second spelling is dropped,
// while farclip has no line and is added.
TEST(SettingsSteps, HeldCvarsAreWrittenAgainOnceEach) {
  TempDir client;
  LocalState state;
  state.cvars_held = {{"gxMultisample", "4"}, {"farclip", "777"}};
  ASSERT_TRUE(save_state(client.path(), state));
  client.write("WTF/Config.wtf",
               "SET gxMultisample \"1\"\r\nSET gxWindow \"1\"\r\nSET GXMULTISAMPLE \"2\"\r\n");
  reassert_held_cvars(client.path());
  std::string wtf = read_file(client.path() / "WTF/Config.wtf");
  EXPECT_TRUE(wtf.starts_with("SET gxMultisample \"4\"\r\nSET gxWindow \"1\"\r\n")) << wtf;
  EXPECT_NE(wtf.find("SET farclip \"777\"\r\n"), std::string::npos) << wtf;
  // This search is case-sensitive, so it finds only the duplicate spelling and not the rewritten
  // line.
  EXPECT_EQ(wtf.find("GXMULTISAMPLE"), std::string::npos) << wtf;
}

}  // namespace
}  // namespace hm
