// Installing a verified package into the bundle layout: flat and top-folder packages both land
// in versions/<new> with `current` switched and the old version kept; a package without the
// program, or one that fails to unpack, leaves `current` and versions/ as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_platform.hpp"
#include "support/tar_gz.hpp"
#include "support/temp_dir.hpp"
#include "update/bundle_install.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using test::TarGz;

// Starts each test from a bundle whose running version is 0.5.4, laid out as versions/0.5.4 with
// `current` pointing at it.
class BundleInstallTest : public testing::Test {
 protected:
  BundleInstallTest() {
    fs::create_directories(root() / "versions/0.5.4/bin");
    // The link target is relative, so it resolves from root(), the folder that holds the link. The
    // tests compare this raw text through read_symlink, so an absolute target would fail them even
    // if it led to the same place.
    fs::create_directory_symlink("versions/0.5.4", root() / "current");
    temp_.write("hollowmere/versions/0.5.4/bin/hollowmere", "old");
  }
  fs::path root() const { return temp_.path() / "hollowmere"; }
  Result<void> install(const TarGz& package) {
    package.write(temp_.path() / "package.tar.gz");
    // The layout is worked out from the path of the old program, not from `current`. The result is
    // dereferenced unchecked, so that path has to keep a shape bundle_layout_of recognises.
    return install_bundle(platform_, *bundle_layout_of(root() / "versions/0.5.4/bin/hollowmere"),
                          temp_.path() / "package.tar.gz", "0.6.0");
  }

  test::TempDir temp_;
  // Has to stay below temp_: members are initialised in the order they are declared, and this one
  // reads temp_.path().
  test::FakePlatform platform_{temp_.path()};
};

TEST_F(BundleInstallTest, SwitchesCurrentToTheNewVersionAndKeepsTheOld) {
  for (const auto& [name, package] :
       {std::pair{"top folder", TarGz().file("hollowmere-0.6.0/bin/hollowmere", "new", 0755)},
        std::pair{"flat", TarGz().file("bin/hollowmere", "new", 0755)}}) {
    SCOPED_TRACE(name);
    // The first pass leaves versions/0.6.0 behind. Once it is removed, `current` dangles until the
    // second install points it at a fresh folder, so the flat package is really unpacked and not
    // mistaken for the earlier one.
    fs::remove_all(root() / "versions/0.6.0");
    auto installed = install(package);
    ASSERT_TRUE(installed) << installed.error().text;
    EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/0.6.0");
    // Reading through the link shows that the top folder was dropped: the program sits at
    // bin/hollowmere in both layouts.
    EXPECT_EQ(test::read_file(root() / "current/bin/hollowmere"), "new");
    EXPECT_EQ(test::read_file(root() / "versions/0.5.4/bin/hollowmere"), "old");
  }
}

TEST_F(BundleInstallTest, AFailedInstallLeavesCurrentAndVersionsAlone) {
  struct Case {
    std::string name;
    TarGz package;
    std::string reason;
  };
  // The cases share one bundle with no clean-up in between, since each refusal has to leave it as
  // it was. The second package does have an entry called bin/hollowmere, but as a link, and that
  // does not count as the program.
  const std::vector<Case> cases{
      {"no program", TarGz().file("hollowmere-0.6.0/bin/other", "x"),
       "в пакете нет программы bin/hollowmere."},
      {"program is a link", TarGz().file("bin/real", "x").symlink("bin/hollowmere", "real"),
       "в пакете нет программы bin/hollowmere."},
      {"unsafe entry", TarGz().file("bin/hollowmere", "x").file("/etc/evil", "x"),
       "пакет обновления повреждён или опасен: недопустимое имя «/etc/evil»."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto installed = install(c.package);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().text, c.reason);
    EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/0.5.4");
    EXPECT_FALSE(fs::exists(root() / "versions/0.6.0"));
    EXPECT_FALSE(fs::exists(root() / ".staging-0.6.0"));
  }
}

}  // namespace
}  // namespace hm
