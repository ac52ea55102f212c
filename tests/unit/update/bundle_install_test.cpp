// Installing a verified package (this build's format: a .tar.gz on Linux, a .zip on Windows) into
// the bundle layout: flat and top-folder packages both land in versions/<new> with `current`
// switched (a link on Linux, the marker file on Windows) and the old version kept, while its
// program is open; a package without the program, or one that fails to unpack, leaves `current`
// and every installed byte as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/system_platform.hpp"
#include "support/tar_gz.hpp"
#include "support/temp_dir.hpp"
#include "support/zip.hpp"
#include "update/bundle_install.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

const bool kZipPackages = kPackageSuffix == ".zip";

// Every file below `folder` with its bytes.
std::map<std::string, std::string> tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files[entry.path().lexically_relative(folder).generic_string()] =
        entry.is_regular_file() ? test::read_file(entry.path()) : "<folder>";
  }
  return files;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().generic_string());
  }
  std::ranges::sort(names);
  return names;
}

// A package entry: a file, or a link (`link` holds its target) where the format has them.
struct Entry {
  std::string name;
  std::string content;
  bool link = false;
};

class BundleInstallTest : public testing::Test {
 protected:
  BundleInstallTest() {
    temp_.write("hollowmere/versions/0.5.4/hollowmere-cli", "old");
    temp_.write("hollowmere/versions/0.5.4/share/page.html", "<p>old</p>");
    auto current = switch_current(*platform_, layout_, "0.5.4");
    EXPECT_TRUE(current) << current.error().text;
    installed_ = tree(root());
  }
  fs::path root() const { return temp_.path() / "hollowmere"; }

  Result<void> install(const std::vector<Entry>& entries) {
    const fs::path package = temp_.path() / ("package" + std::string(kPackageSuffix));
    if (kZipPackages) {
      test::Zip zip;
      for (const auto& entry : entries) {
        entry.link ? zip.symlink(entry.name, entry.content) : zip.file(entry.name, entry.content);
      }
      zip.write(package);
    } else {
      test::TarGz tar;
      for (const auto& entry : entries) {
        entry.link ? tar.symlink(entry.name, entry.content)
                   : tar.file(entry.name, entry.content, 0755);
      }
      tar.write(package);
    }
    const auto running = bundle_layout_of(root() / "versions/0.5.4/hollowmere-cli");
    EXPECT_TRUE(running);
    return install_bundle(*platform_, *running, package, "0.6.0");
  }

  test::TempDir temp_;
  std::unique_ptr<SystemPlatform> platform_ = make_system_platform({});
  const BundleLayout layout_{root(), "0.5.4", "hollowmere-cli"};
  std::map<std::string, std::string> installed_;
};

TEST_F(BundleInstallTest, SwitchesCurrentToTheNewVersionAndKeepsTheOldOneWhileItRuns) {
  for (const auto& [name, package] :
       {std::pair{"top folder",
                  std::vector<Entry>{{"hollowmere-0.6.0/hollowmere-cli", "new"},
                                     {"hollowmere-0.6.0/share/page.html", "<p>new</p>"}}},
        std::pair{"flat", std::vector<Entry>{{"hollowmere-cli", "new"},
                                             {"share/page.html", "<p>new</p>"}}}}) {
    SCOPED_TRACE(name);
    fs::remove_all(root() / "versions/0.6.0");
    // Windows replaces no open file: the running program must stay where it is.
    std::ifstream running(root() / "versions/0.5.4/hollowmere-cli");
    auto installed = install(package);
    ASSERT_TRUE(installed) << installed.error().text;
    EXPECT_EQ(current_version(layout_), "0.6.0");
    EXPECT_EQ(current_program(layout_), root() / "versions/0.6.0/hollowmere-cli");
    EXPECT_EQ(test::read_file(root() / "versions/0.6.0/hollowmere-cli"), "new");
    EXPECT_EQ(test::read_file(root() / "versions/0.5.4/hollowmere-cli"), "old");
    EXPECT_EQ(test::read_file(root() / "versions/0.6.0/share/page.html"), "<p>new</p>");
    // No package, staging folder or half-made `current` is left.
    EXPECT_EQ(names_in(root()), (std::vector<std::string>{"current", "versions"}));
  }
  if (kZipPackages) {
    EXPECT_EQ(test::read_file(root() / "current"), "0.6.0");  // the starter's marker
  }
}

TEST_F(BundleInstallTest, AFailedInstallLeavesCurrentAndTheInstalledVersionAlone) {
  struct Case {
    std::string name;
    std::vector<Entry> package;
    std::string reason;
  };
  const std::string refused = "пакет обновления повреждён или опасен: ";
  const std::vector<Case> cases{
      {"no program", {{"hollowmere-0.6.0/other", "x"}}, "в пакете нет программы hollowmere-cli."},
      {"program is a link",
       {{"real", "x"}, {"hollowmere-cli", "real", true}},
       kZipPackages ? refused + "запись «hollowmere-cli» — ссылка."
                    : "в пакете нет программы hollowmere-cli."},
      {"unsafe entry",
       {{"hollowmere-cli", "x"}, {"/etc/evil", "x"}},
       refused + "недопустимое имя «/etc/evil»."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto installed = install(c.package);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().text, c.reason);
    EXPECT_EQ(current_version(layout_), "0.5.4");
    EXPECT_EQ(tree(root()), installed_);
  }
}

}  // namespace
}  // namespace hm
