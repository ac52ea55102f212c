// Which program paths are a per-user bundle install (and so update themselves), which version
// `current` names (a link on Linux, the starter's marker file on Windows), and where a restart
// from one starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/build_identity.hpp"
#include "platform/bundle_layout.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Windows keeps `current` as a marker file, Linux as a link.
constexpr bool kMarkerFile = build::kForWindows;

class BundleLayoutTest : public testing::Test {
 protected:
  BundleLayoutTest() {
    fs::create_directories(root() / "versions/0.5.4/bin");
    fs::create_directories(root() / "versions/0.6.0/bin");
  }
  fs::path root() const { return temp_.path() / "share/hollowmere"; }
  // `current` as the system keeps it, naming `raw` as it stands.
  void plant_current(const std::string& raw) const {
    fs::remove(root() / "current");
    if (kMarkerFile) {
      temp_.write("share/hollowmere/current", raw);
    } else {
      fs::create_directory_symlink(raw, root() / "current");
    }
  }

  test::TempDir temp_;
  const BundleLayout layout_{root(), "0.5.4", "bin/hollowmere"};
};

TEST_F(BundleLayoutTest, OnlyAProgramBelowVersionsWithTheSystemsCurrentIsABundleInstall) {
  auto made = make_current(layout_, "0.5.4");
  ASSERT_TRUE(made) << made.error().text;
  fs::rename(*made, root() / "current");
  fs::create_directories(temp_.path() / "plain/versions/0.5.4/bin");

  auto layout = bundle_layout_of(root() / "versions/0.5.4/bin/hollowmere");
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->root, root());
  EXPECT_EQ(layout->version, "0.5.4");
  EXPECT_EQ(layout->program_relative, fs::path("bin/hollowmere"));
  EXPECT_EQ(current_program(*layout), root() / "versions/0.5.4/bin/hollowmere");

  for (const fs::path& program :
       {fs::path("/usr/bin/hollowmere"), temp_.path() / "build/dev/src/window/hollowmere",
        temp_.path() / "plain/versions/0.5.4/bin/hollowmere", root() / "bin/hollowmere"}) {
    EXPECT_FALSE(bundle_layout_of(program)) << program;
  }
  // A `current` of the other kind is not this system's install.
  fs::remove(root() / "current");
  if (kMarkerFile) {
    fs::create_directory(root() / "current");
  } else {
    temp_.write("share/hollowmere/current", "0.5.4");
  }
  EXPECT_FALSE(bundle_layout_of(root() / "versions/0.5.4/bin/hollowmere"));
}

TEST_F(BundleLayoutTest, CurrentNamesOnlyAVersionFolderOfItsOwn) {
  struct Case {
    std::string raw;
    std::optional<std::string> version;
  };
  const std::vector<Case> cases =
      kMarkerFile
          ? std::vector<Case>{{"0.6.0", "0.6.0"},
                              {"0.6.0\r\n", "0.6.0"},
                              {"0.6.0\n", "0.6.0"},
                              {"0.6.0\n\n", std::nullopt},
                              {" 0.6.0", std::nullopt},
                              {"", std::nullopt},
                              {".", std::nullopt},
                              {"..", std::nullopt},
                              {"..\\..\\Windows", std::nullopt},
                              {"0.6.0\\..\\..", std::nullopt},
                              {"C:\\evil", std::nullopt}}
          : std::vector<Case>{
                {"versions/0.6.0", "0.6.0"},   {(root() / "versions/0.6.0").string(), "0.6.0"},
                {"versions/", std::nullopt},   {"versions/.", std::nullopt},
                {"versions/..", std::nullopt}, {"versions/0.6.0-evil", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    plant_current(c.raw);
    EXPECT_EQ(current_version(layout_), c.version);
    EXPECT_EQ(current_program(layout_),
              c.version ? std::optional(root() / "versions" / *c.version / "bin/hollowmere")
                        : std::nullopt);
  }
}

}  // namespace
}  // namespace hm
