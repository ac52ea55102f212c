// The package unpacker: a bundle with folders, links and long names comes out whole, and every
// entry that could reach outside the staging folder or surprise the installer is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/tar_gz.hpp"
#include "support/temp_dir.hpp"
#include "update/tar_unpack.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using test::TarGz;

// Packs an archive into a temporary folder and unpacks it into a staging folder beside it, so both
// vanish with the test.
class TarUnpackTest : public testing::Test {
 protected:
  Result<void> unpack(const TarGz& archive, const UnpackLimits& limits = {}) {
    archive.write(temp_.path() / "package.tar.gz");
    // Does nothing if the folder is already there, so a test that wants an empty one removes it
    // first.
    fs::create_directory(into());
    return unpack_tar_gz(temp_.path() / "package.tar.gz", into(), limits);
  }
  fs::path into() const { return temp_.path() / "staging"; }

  test::TempDir temp_;
};

TEST_F(TarUnpackTest, UnpacksFilesFoldersLinksAndLongNamesWithTheirModes) {
  const std::string long_name = "share/" + std::string(120, 'n') + ".txt";
  // The pax record names the entry that follows it, so the last file lands under long_name and its
  // own short name goes unused. At 130 characters the name is too long for the 100-byte name field
  // of a tar header. The bin and share folders have no entries of their own, so the unpacker has
  // to create them.
  auto unpacked = unpack(TarGz()
                             .directory("./hollowmere-0.6.0/")
                             .file("hollowmere-0.6.0/bin/hollowmere", "program", 0755)
                             .symlink("hollowmere-0.6.0/bin/hm", "hollowmere")
                             .pax_path("hollowmere-0.6.0/" + long_name)
                             .file("ignored-short-name", "long"));
  ASSERT_TRUE(unpacked) << unpacked.error().text;
  const fs::path top = into() / "hollowmere-0.6.0";
  EXPECT_EQ(test::read_file(top / "bin/hollowmere"), "program");
  // Only the owner's execute bit is compared, as the process umask may clear others.
  EXPECT_EQ(fs::status(top / "bin/hollowmere").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  EXPECT_EQ(fs::read_symlink(top / "bin/hm"), "hollowmere");
  EXPECT_EQ(test::read_file(top / long_name), "long");
}

TEST_F(TarUnpackTest, RefusesWhatCouldLeaveTheFolderOrSurpriseTheInstaller) {
  struct Case {
    std::string name;
    TarGz archive;
    std::string reason;
  };
  const std::string prefix = "пакет обновления повреждён или опасен: ";
  // A link target is followed step by step from the link's own folder: x/../../etc goes down one,
  // up one, then up out of the package, although it does not start with dots. A file named like an
  // earlier link is refused because writing it would follow the link. The type flags '1', '3' and
  // '6' are tar's hard link, character device and fifo. The cut archive's file is exactly at the
  // 1000-byte limit, so its size is not what gets refused.
  const std::vector<Case> cases{
      {"absolute name", TarGz().file("/tmp/evil", "x"), "недопустимое имя «/tmp/evil»."},
      {"dot-dot name", TarGz().file("bin/../../evil", "x"), "недопустимое имя «bin/../../evil»."},
      {"dot-dot in a long name", TarGz().pax_path("../evil").file("fine", "x"),
       "недопустимое имя «../evil»."},
      {"absolute link", TarGz().symlink("bin", "/usr/bin"),
       "ссылка «bin» ведёт за пределы пакета."},
      {"climbing link", TarGz().symlink("a/up", "../../etc"),
       "ссылка «a/up» ведёт за пределы пакета."},
      {"link climbing in the middle", TarGz().symlink("up", "x/../../etc"),
       "ссылка «up» ведёт за пределы пакета."},
      {"hard link", TarGz().file("a", "x").entry('1', "b", "a"),
       "запись «b» не файл, не папка и не ссылка."},
      {"character device", TarGz().entry('3', "dev"),
       "запись «dev» не файл, не папка и не ссылка."},
      {"fifo", TarGz().entry('6', "pipe"), "запись «pipe» не файл, не папка и не ссылка."},
      {"writing through a link", TarGz().symlink("a", "b").file("a", "x"), "имя «a» повторяется."},
      {"too large", TarGz().file("a", std::string(600, 'x')).file("b", std::string(600, 'x')),
       "распакованный пакет больше допустимого."},
      {"cut short", TarGz().file("a", std::string(1000, 'x')).cut_after(700), "архив оборвался."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused archive may have left its earlier entries on disk, and those could collide with
    // names in the next case.
    fs::remove_all(into());
    auto unpacked = unpack(c.archive, UnpackLimits{.max_bytes = 1000});
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().text, prefix + c.reason);
  }
  // The error text alone would not show that nothing was written outside staging, so this looks at
  // the absolute target itself. It assumes the machine has no such file beforehand.
  EXPECT_FALSE(fs::exists("/tmp/evil"));
}

}  // namespace
}  // namespace hm
