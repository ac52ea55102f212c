// The Windows package's unpacker: a bundle as archivers write it comes out whole, and every entry
// that could reach outside the staging folder, that Windows cannot hold or would take for another
// file (on every system), or whose bytes are not what the archive says is refused; what the
// directory gives away is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/path_text.hpp"
#include "support/temp_dir.hpp"
#include "support/zip.hpp"
#include "update/zip_unpack.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using test::Zip;
using test::ZipEntry;

// Builds small archives, runs unpack_zip on each and compares the unpacked files or the exact
// error text. Both tests go through the fixture's unpack(), which hands the unpacker a newly
// emptied staging folder, so one test can try many archives in a row. The first test checks an
// accepted archive byte for byte; the second walks a table of refused ones under tight limits and,
// where the fault shows in the directory, checks that the staging folder stayed empty.
class ZipUnpackTest : public testing::Test {
 protected:
  Result<void> unpack(const Zip& archive, const UnpackLimits& limits = {}) {
    archive.write(temp_.path() / "package.zip");
    // A case refused in the middle of its data may leave files behind, and the next case's
    // emptiness check would count them. On the first call there is no folder yet, which remove_all
    // accepts.
    fs::remove_all(into());
    fs::create_directory(into());
    return unpack_zip(temp_.path() / "package.zip", into(), limits);
  }
  fs::path into() const { return temp_.path() / "staging"; }

  test::TempDir temp_;
};

// Bytes that deflate poorly and span several of the reader's buffers.
std::string noise(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245 + 12345;
    // The top byte is taken because the low bits of such a generator repeat quickly; the lowest
    // merely alternates. The state wraps at 32 bits: from 12345 the first step gives 3554416254,
    // whose top byte is 0xD3.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST_F(ZipUnpackTest, UnpacksFoldersAndStoredAndDeflatedFilesAsArchiversWriteThem) {
  const std::string big = noise(300'000);
  // The share folder has no directory entry of its own, so the unpacker must create it from the
  // file's name, while the top folder is listed explicitly.
  auto unpacked = unpack(
      Zip()
          .directory("hollowmere-0.6.0/")
          .file("hollowmere-0.6.0/hollowmere-cli.exe", big)
          .add({.name = "hollowmere-0.6.0/libgcrypt-20.dll", .content = "stored", .method = 0})
          .add({.name = "hollowmere-0.6.0/empty.txt", .content = "", .flags = 0x0800})
          .file("hollowmere-0.6.0/share/Прочти меня.txt", std::string(100'000, 'a')));
  ASSERT_TRUE(unpacked) << unpacked.error().text;
  const fs::path top = into() / "hollowmere-0.6.0";
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing 300,000 bytes into the log, as
  // EXPECT_EQ would.
  EXPECT_TRUE(test::read_file(top / "hollowmere-cli.exe") == big);
  EXPECT_EQ(test::read_file(top / "libgcrypt-20.dll"), "stored");
  EXPECT_EQ(test::read_file(top / "empty.txt"), "");
  // The name goes through path_from_utf8 because Windows reads a narrow string given to a path in
  // the active code page, not as UTF-8.
  EXPECT_TRUE(test::read_file(top / path_from_utf8("share/Прочти меня.txt")) ==
              std::string(100'000, 'a'));
}

TEST_F(ZipUnpackTest, RefusesWhatCouldLeaveTheFolderOrSurpriseTheInstaller) {
  struct Case {
    std::string name;
    Zip archive;
    std::string reason;
    // Cases that leave this out get true; those whose fault shows only once the entry's own header
    // or data is read set it to false.
    bool before_writing = true;  // found in the directory: nothing written
  };
  // Clashes between a file and a folder are tried in both orders, since either may come first. In
  // the name that is not UTF-8 no byte starts a valid sequence, so its four bytes become four
  // U+FFFD in the message.
  const std::vector<Case> cases{
      {"absolute name", Zip().file("/tmp/evil", "x"), "недопустимое имя «/tmp/evil»."},
      {"drive name", Zip().file("C:/evil", "x"), "недопустимое имя «C:/evil»."},
      {"dot-dot name", Zip().file("bin/../../evil", "x"), "недопустимое имя «bin/../../evil»."},
      {"backslash", Zip().file("bin\\..\\evil", "x"), "недопустимое имя «bin\\..\\evil»."},
      {"name not in UTF-8", Zip().add({.name = "\xC8\xE3\xF0\xFB", .flags = 0x0008}),
       "недопустимое имя «\uFFFD\uFFFD\uFFFD\uFFFD»."},
      {"a device name", Zip().file("bin/nul.dll", "x"), "недопустимое имя «bin/nul.dll»."},
      {"a name ending in a dot", Zip().file("readme.", "x"), "недопустимое имя «readme.»."},
      {"an alternate data stream", Zip().file("cli.exe:evil", "x"),
       "недопустимое имя «cli.exe:evil»."},
      {"a character Windows refuses", Zip().file("a?b", "x"), "недопустимое имя «a?b»."},
      {"the same name twice", Zip().file("a", "1").file("a", "2"), "имя «a» повторяется."},
      {"one name in two letter cases", Zip().file("Bin/Cli.exe", "1").file("bin/cli.EXE", "2"),
       "имя «bin/cli.EXE» повторяется."},
      {"a folder in two letter cases", Zip().file("Share/a", "1").file("share", "2"),
       "имя «share» повторяется."},
      {"a file where a folder goes", Zip().file("bin", "x").file("bin/cli.exe", "y"),
       "имя «bin» повторяется."},
      {"a folder where a file was", Zip().file("bin/cli.exe", "y").file("bin", "x"),
       "имя «bin» повторяется."},
      {"symbolic link", Zip().file("a", "x").symlink("b", "a"), "запись «b» — ссылка."},
      {"reparse point", Zip().add({.name = "b", .made_by = 20, .dos_attributes = 0x400}),
       "запись «b» — ссылка."},
      {"fifo", Zip().add({.name = "pipe", .unix_mode = 010644}),
       "запись «pipe» не файл и не папка."},
      {"encrypted", Zip().add({.name = "a", .content = "x", .flags = 0x0809}),
       "запись «a» зашифрована."},
      {"bzip2", Zip().add({.name = "a", .content = "x", .method = 12}),
       "запись «a» сжата неизвестным способом."},
      {"ZIP64", Zip().add({.name = "a", .content = "x", .packed = 0xFFFFFFFF}),
       "архив в формате ZIP64 или из нескольких частей."},
      {"too large", Zip().file("a", std::string(600, 'x')).file("b", std::string(600, 'x')),
       "распакованный пакет больше допустимого."},
      {"too many files", Zip().file("a", "").file("b", "").file("c", "").file("d", ""),
       "в архиве слишком много файлов."},
      {"not a ZIP", Zip().file("a", "x").cut_after(40), "пакет не архив ZIP."},
      {"wrong CRC-32", Zip().add({.name = "a", .content = "x", .crc = 1}), "запись «a» испорчена.",
       false},
      {"longer than it says", Zip().add({.name = "a", .content = "xyz", .size = 2}),
       "запись «a» испорчена.", false},
      {"shorter than it says", Zip().add({.name = "a", .content = "xyz", .size = 4}),
       "запись «a» испорчена.", false},
      {"stored bytes of another size",
       Zip().add({.name = "a", .content = "xyz", .method = 0, .data = "xy"}),
       "запись «a» испорчена.", false},
      {"deflate block of no known type", Zip().add({.name = "a", .content = "x", .data = "\x07"}),
       "запись «a» испорчена.", false},
      {"local header names another file",
       Zip().add({.name = "a", .content = "x", .local_name = "b"}), "запись «a» испорчена.", false},
      {"data runs into the directory", Zip().add({.name = "a", .content = "x", .packed = 1000}),
       "запись «a» испорчена.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limits hold for the whole table, so other cases must stay small. Two files of 600 bytes
    // make 1200, over 1000, though each alone would fit; four empty files exceed the count of 3.
    auto unpacked = unpack(c.archive, UnpackLimits{.max_bytes = 1000, .max_entries = 3});
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().code, ErrorCode::kFailed);
    EXPECT_EQ(unpacked.error().text, "пакет обновления повреждён или опасен: " + c.reason);
    if (c.before_writing) {
      EXPECT_TRUE(fs::is_empty(into()));
    }
  }
  // An absolute name would land outside the temporary folder, where the emptiness check cannot see
  // it.
  EXPECT_FALSE(fs::exists("/tmp/evil"));
}

}  // namespace
}  // namespace hm
