// The patched-Wow.exe test: all six byte runs at their offsets, nothing less.
#include <gtest/gtest.h>

#include "wow/wow_patch.hpp"

namespace hm {
namespace {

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
    one_stock.replace(run.offset, run.stock.size(), run.stock);
    EXPECT_FALSE(has_interface_patch(one_stock));
  }

  const auto& last = kInterfacePatch.back();
  std::string exact = exe_with(true).substr(0, last.offset + last.patched.size());
  EXPECT_TRUE(has_interface_patch(exact));
  exact.pop_back();
  EXPECT_FALSE(has_interface_patch(exact)) << "a file one byte too short";
}

}  // namespace
}  // namespace hm
