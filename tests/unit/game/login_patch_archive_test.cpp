// The login patch archive as the build makes it (from our stand-in stock script), read back by
// StormLib and by Debian's smpq: header and tables, the two files byte for byte, the (listfile),
// and the painting's BLP2 header, mipmap chain and opaque DXT1 blocks.
#include <StormLib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

// Checks the built archive from three sides: raw header fields at fixed offsets, StormLib, and the
// smpq program run as a child process. The fixture loads the archive's bytes for each test, and
// the helpers read little-endian numbers out of them or out of an extracted file. Script contents
// are compared with the build's inputs, and the painting is then taken apart field by field. The
// variable declared here is handed to the child as its environment.
extern char** environ;  // NOLINT(readability-redundant-declaration): not declared by POSIX headers

namespace hm {
namespace {

using test::read_file;
using test::TempDir;

// Names inside the archive use backslashes; smpq lists and extracts the same files with forward
// slashes.
const std::string kScriptName = "Interface\\GlueXML\\AccountLogin.lua";
const std::string kPaintingName = "Interface\\Glues\\Common\\Hollowmere-Login.blp";

// Copies the bytes, so the offset need not be aligned. The value comes out in host order, which is
// right for these little-endian formats on a little-endian machine. The caller must make sure that
// four bytes exist at the offset.
std::uint32_t u32_at(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}
std::uint16_t u16_at(const std::string& bytes, std::size_t offset) {
  std::uint16_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

// The packed script is the stock text followed directly by the additions, with no separator
// between them.
std::string expected_script() {
  return read_file(HOLLOWMERE_TEST_STOCK_LOGIN_SCRIPT) + read_file(HOLLOWMERE_LOGIN_ADDITIONS);
}

// Runs a program (argument vector, no shell) in `dir`; its standard output, or a failure.
std::string run_program(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  int pipe_ends[2];
  EXPECT_EQ(::pipe(pipe_ends), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the folder in the child only. File actions run in the order they were added.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  for (const auto& arg : args) {
    // posix_spawnp wants non-const pointers. They borrow from args, which outlives the call.
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Searches PATH for the program and returns the error number itself instead of setting errno.
  int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  // Reads until end of file, which comes only because the parent closed its own write end first.
  // Reading before waitpid also keeps a child with more output than the pipe holds from blocking
  // forever.
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  EXPECT_EQ(error, 0) << "cannot start " << args[0];
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0] << " failed";
  return output;
}

class LoginPatchArchive : public testing::Test {
 protected:
  void SetUp() override {
    archive_ = read_file(HOLLOWMERE_TEST_LOGIN_PATCH);
    // The header fields read by the tests end at byte 32, so this keeps those reads in range.
    ASSERT_GT(archive_.size(), 32u);
  }

  // A file of the archive through StormLib.
  std::string read_with_stormlib(const std::string& name) {
    // Opens the archive anew for each call. A missing name records a failure and returns an empty
    // string.
    HANDLE mpq = nullptr;
    EXPECT_TRUE(SFileOpenArchive(HOLLOWMERE_TEST_LOGIN_PATCH, 0, MPQ_OPEN_READ_ONLY, &mpq));
    std::string bytes;
    HANDLE file = nullptr;
    if (SFileOpenFileEx(mpq, name.c_str(), SFILE_OPEN_FROM_MPQ, &file)) {
      bytes.resize(SFileGetFileSize(file, nullptr));
      DWORD read = 0;
      EXPECT_TRUE(
          SFileReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
      // Cuts the text to what was really read, so a short read shows as a difference and not as
      // trailing zeros.
      bytes.resize(read);
      SFileCloseFile(file);
    } else {
      ADD_FAILURE() << name << " is not in the archive";
    }
    SFileCloseArchive(mpq);
    return bytes;
  }

  std::string archive_;
};

// Sixteen hash entries of 16 bytes take 256 bytes, and three block entries take 48. The three
// blocks are the script, the painting and the listfile. The two tables must follow each other and
// end exactly at the end of the archive.
TEST_F(LoginPatchArchive, HeaderAndTablesAreFormatVersionOne) {
  EXPECT_EQ(archive_.substr(0, 4), std::string("MPQ\x1A", 4));
  EXPECT_EQ(u32_at(archive_, 4), 32u) << "header size";
  EXPECT_EQ(u32_at(archive_, 8), archive_.size()) << "archive size";
  EXPECT_EQ(u16_at(archive_, 12), 0u) << "format version";
  EXPECT_EQ(u16_at(archive_, 14), 3u) << "sector size shift";
  std::uint32_t hash_table = u32_at(archive_, 16);
  std::uint32_t block_table = u32_at(archive_, 20);
  EXPECT_EQ(u32_at(archive_, 24), 16u) << "hash table entries";
  EXPECT_EQ(u32_at(archive_, 28), 3u) << "block table entries";
  EXPECT_EQ(hash_table + 16 * 16, block_table) << "the block table follows the hash table";
  EXPECT_EQ(block_table + 3 * 16, archive_.size()) << "the block table ends the archive";
}

TEST_F(LoginPatchArchive, StormLibReadsTheTwoFilesAndThePlainListfile) {
  EXPECT_EQ(read_with_stormlib(kScriptName), expected_script());
  // StormLib writes the names sorted without regard to case.
  EXPECT_EQ(read_with_stormlib("(listfile)"), kPaintingName + "\r\n" + kScriptName + "\r\n");

  HANDLE mpq = nullptr;
  ASSERT_TRUE(SFileOpenArchive(HOLLOWMERE_TEST_LOGIN_PATCH, 0, MPQ_OPEN_READ_ONLY, &mpq));
  EXPECT_FALSE(SFileHasFile(mpq, "(attributes)"));
  for (const auto& name : {kScriptName, kPaintingName, std::string("(listfile)")}) {
    HANDLE file = nullptr;
    ASSERT_TRUE(SFileOpenFileEx(mpq, name.c_str(), SFILE_OPEN_FROM_MPQ, &file)) << name;
    DWORD flags = 0;
    ASSERT_TRUE(SFileGetFileInfo(file, SFileInfoFlags, &flags, sizeof flags, nullptr));
    // Masks three flags and expects just one of them, so encryption or single-unit storage fails
    // the check as surely as missing compression.
    EXPECT_EQ(flags & (MPQ_FILE_COMPRESS | MPQ_FILE_ENCRYPTED | MPQ_FILE_SINGLE_UNIT),
              MPQ_FILE_COMPRESS)
        << name << ": compressed per sector, not encrypted";
    ULONGLONG position = 0;
    ASSERT_TRUE(SFileGetFileInfo(file, SFileInfoByteOffset, &position, sizeof position, nullptr));
    // The first sector starts where the sector offset table says; its first byte names zlib.
    std::uint32_t first_sector = u32_at(archive_, position);
    // Sector offsets count from the start of the stored file, so the file's position in the
    // archive is added.
    EXPECT_EQ(archive_[position + first_sector], '\x02') << name << ": zlib";
    SFileCloseFile(file);
  }
  SFileCloseArchive(mpq);
}

// A second reader guards against an archive that only StormLib accepts. Extraction writes below
// the child's working folder, which is why the temporary folder is passed along.
TEST_F(LoginPatchArchive, SmpqListsAndExtractsTheSameBytes) {
  TempDir out;
  std::string listing = run_program({"smpq", "-l", HOLLOWMERE_TEST_LOGIN_PATCH}, out.path());
  EXPECT_NE(listing.find("Interface/GlueXML/AccountLogin.lua"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Interface/Glues/Common/Hollowmere-Login.blp"), std::string::npos);
  run_program({"smpq", "-x", HOLLOWMERE_TEST_LOGIN_PATCH}, out.path());
  EXPECT_EQ(read_file(out.path() / "Interface/GlueXML/AccountLogin.lua"), expected_script());
  EXPECT_EQ(read_file(out.path() / "Interface/Glues/Common/Hollowmere-Login.blp"),
            read_with_stormlib(kPaintingName));
}

// The offsets follow from the header: 16 mipmap offsets start at 20, 16 sizes at 84, the palette
// at 148, and 148 + 1024 puts the first image at 1172.
TEST_F(LoginPatchArchive, PaintingIsOpaqueDxt1WithTwelveMipLevels) {
  std::string blp = read_with_stormlib(kPaintingName);
  ASSERT_GT(blp.size(), 1172u);
  EXPECT_EQ(blp.substr(0, 4), "BLP2");
  EXPECT_EQ(u32_at(blp, 4), 1u) << "type: not JPEG";
  EXPECT_EQ(blp[8], 2) << "compression: DXT";
  EXPECT_EQ(blp[9], 0) << "alpha depth";
  EXPECT_EQ(blp[10], 0) << "alpha type: DXT1";
  EXPECT_EQ(blp[11], 1) << "has mipmaps";
  EXPECT_EQ(u32_at(blp, 12), 2048u);
  EXPECT_EQ(u32_at(blp, 16), 1024u);
  EXPECT_EQ(blp.substr(148, 1024), std::string(1024, '\0')) << "the palette block";

  std::uint32_t expected_offset = 1172;
  std::uint32_t width = 2048;
  std::uint32_t height = 1024;
  // The header has 16 slots, but 2048 reaches 1 after eleven halvings, so levels 0 to 11 are used
  // and the other four must be zero.
  for (int level = 0; level < 16; ++level) {
    std::uint32_t offset = u32_at(blp, 20 + 4 * level);
    std::uint32_t size = u32_at(blp, 84 + 4 * level);
    if (level >= 12) {
      EXPECT_EQ(offset, 0u) << "level " << level;
      EXPECT_EQ(size, 0u) << "level " << level;
      continue;
    }
    EXPECT_EQ(offset, expected_offset) << "level " << level;
    // DXT1 stores each 4x4 block in 8 bytes: level 0 is 512 * 256 * 8 = 1048576 bytes. Levels
    // narrower than 4 still need a whole block, hence the lower bound of 1.
    EXPECT_EQ(size, std::max(1u, width / 4) * std::max(1u, height / 4) * 8) << "level " << level;
    expected_offset = offset + size;
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
  }
  EXPECT_EQ(width, 1u);
  EXPECT_EQ(expected_offset, blp.size()) << "the last level ends the file";

  // DXT1's transparent texel is index 3 of a block whose first colour is not above its second.
  std::size_t transparent_blocks = 0;
  // The levels lie back to back and consist of 8-byte blocks, so one pass covers them all.
  for (std::size_t block = 1172; block + 8 <= blp.size(); block += 8) {
    if (u16_at(blp, block) > u16_at(blp, block + 2)) {
      continue;
    }
    // Walks the two-bit indices from the low end. Once the rest is zero, no 3 can remain: for 0x0C
    // the first index is 0 and the second is 3.
    for (std::uint32_t indices = u32_at(blp, block + 4); indices != 0; indices >>= 2) {
      if ((indices & 3) == 3) {
        ++transparent_blocks;
        break;
      }
    }
  }
  EXPECT_EQ(transparent_blocks, 0u);
}

}  // namespace
}  // namespace hm
