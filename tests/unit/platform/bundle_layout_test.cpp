// Which program paths are a per-user bundle install (and so update themselves), and where a
// restart from one starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bundle_layout.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

TEST(BundleLayout, OnlyAProgramBelowVersionsWithACurrentLinkIsABundleInstall) {
  test::TempDir temp;
  const fs::path root = temp.path() / "share/hollowmere";
  fs::create_directories(root / "versions/0.5.4/bin");
  fs::create_directory_symlink("versions/0.5.4", root / "current");
  fs::create_directories(temp.path() / "plain/versions/0.5.4/bin");

  auto layout = bundle_layout_of(root / "versions/0.5.4/bin/hollowmere");
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->root, root);
  EXPECT_EQ(layout->version, "0.5.4");
  EXPECT_EQ(layout->current_program(), root / "current/bin/hollowmere");

  for (const fs::path& program :
       {fs::path("/usr/bin/hollowmere"), temp.path() / "build/dev/src/window/hollowmere",
        temp.path() / "plain/versions/0.5.4/bin/hollowmere", root / "bin/hollowmere"}) {
    EXPECT_FALSE(bundle_layout_of(program)) << program;
  }
}

}  // namespace
}  // namespace hm
