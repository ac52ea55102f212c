// The patched-Wow.exe tests: every byte run at its offset, nothing less.
#include <gtest/gtest.h>

#include "wow/wow_patch.hpp"

namespace hm {
namespace {

// Builds executable images in memory, lays the runs of a patch table over filler bytes, and checks
// that the detectors accept an image only when every run matches. The tests then spoil one run at
// a time and cut the image at the end of the last run to probe the length check.
std::string exe_with(bool patched) {
  std::string exe(0x420000, '\x90');
  for (const auto& run : kInterfacePatch) {
    exe.replace(run.offset, run.patched.size(), patched ? run.patched : run.stock);
  }
  return exe;
}

TEST(WowPatch, RecognisesOnlyTheFullyPatchedBuild) {
  EXPECT_TRUE(has_interface_patch(exe_with(true)));
  EXPECT_FALSE(has_interface_patch(exe_with(false)));
  EXPECT_FALSE(has_interface_patch(""));

  for (const auto& run : kInterfacePatch) {
    SCOPED_TRACE(run.offset);
    std::string one_stock = exe_with(true);
    // Puts one run back to stock while the others stay patched, so a detector that skips any run
    // fails here.
    one_stock.replace(run.offset, run.stock.size(), run.stock);
    EXPECT_FALSE(has_interface_patch(one_stock));
  }

  const auto& last = kInterfacePatch.back();
  // Cuts right behind the last run, which must therefore be the one that ends furthest into the
  // file.
  std::string exact = exe_with(true).substr(0, last.offset + last.patched.size());
  EXPECT_TRUE(has_interface_patch(exact));
  exact.pop_back();
  EXPECT_FALSE(has_interface_patch(exact)) << "a file one byte too short";
}

TEST(WowPatch, RecognisesTheAwesomeWotlkLoaderOnlyWithBothRuns) {
  std::string exe(0x100000, '\0');
  for (const auto& run : kAwesomeWotlkLoader) {
    exe.replace(run.offset, run.patched.size(), run.patched);
  }
  EXPECT_TRUE(loads_awesome_wotlk(exe));
  EXPECT_FALSE(loads_awesome_wotlk(""));
  for (const auto& run : kAwesomeWotlkLoader) {
    SCOPED_TRACE(run.offset);
    std::string one_missing = exe;
    // Flips one bit in the run's final byte, so a comparison that stops early would still accept
    // the image.
    one_missing[run.offset + run.patched.size() - 1] ^= 1;
    EXPECT_FALSE(loads_awesome_wotlk(one_missing));
  }
  const auto& name = kAwesomeWotlkLoader.back();
  EXPECT_TRUE(loads_awesome_wotlk(exe.substr(0, name.offset + name.patched.size())));
  EXPECT_FALSE(loads_awesome_wotlk(exe.substr(0, name.offset + name.patched.size() - 1)))
      << "the closing zero byte cut off";
}

}  // namespace
}  // namespace hm
