// The Linux platform's seams for self-update: its own file, replacing a file, the restart request.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/linux.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Exercises the self-update hooks in one pass: finding the running program, moving a new file over
// an old one, and recording a restart request. The second constructor argument is called when a
// restart is requested, and the counter shows that it ran once.
TEST(LinuxPlatform, KnowsItsOwnFileReplacesFilesAndPassesOnARestartRequest) {
  int told = 0;
  LinuxPlatform platform([](const std::string&) { return std::nullopt; }, [&told] { ++told; });

  auto self = platform.self_path();
  ASSERT_TRUE(self) << self.error().text;
  // The name of the test executable itself, so renaming that build target breaks this line.
  EXPECT_EQ(self->filename(), "platform_tests");

  test::TempDir temp;
  auto target = temp.write("hollowmere", "old build");
  auto replacement = temp.write("hollowmere.new", "new build");
  ASSERT_TRUE(platform.replace_file(target, replacement));
  EXPECT_EQ(test::read_file(target), "new build");
  // The replacement is moved, not copied.
  EXPECT_FALSE(fs::exists(replacement));
  auto missing = platform.replace_file(target, temp.path() / "nothing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ErrorCode::kDisk);

  EXPECT_FALSE(platform.restart_requested());
  platform.request_restart();
  EXPECT_TRUE(platform.restart_requested());
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace hm
