// sample-client: the same arguments give the same bytes; Wow.exe carries the version block and
// the interface-patch bytes (or the stock ones).
#include "realm/sample_client.hpp"

#include <gtest/gtest.h>

#include "realm/publish.hpp"
#include "support/temp_dir.hpp"
#include "wow/wow_patch.hpp"

namespace hm::realm {
namespace {

// Builds sample client folders in temp dirs and checks them from two sides. One test writes two
// folders with the same arguments and compares their manifests, file count and total size; the
// other writes the folder with and without the patch and reads fields of Wow.exe straight from its
// bytes.
constexpr std::uint64_t kSize = 6 << 20;

std::uint32_t u32_at(const std::string& bytes, std::uint64_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    // Reads little-endian from the top byte down: 03 00 03 00 gives 0x00030003. The unsigned char
    // cast keeps a byte such as 0xFF from being sign-extended over the higher bits.
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  }
  return value;
}

TEST(SampleClient, IsDeterministicAndAddsUpToAboutTheAskedSize) {
  hm::test::TempDir first;
  hm::test::TempDir second;
  ASSERT_TRUE(write_sample_client(first.path() / "client", kSize));
  ASSERT_TRUE(write_sample_client(second.path() / "client", kSize));

  auto one = build_manifest(first.path() / "client", 0);
  auto two = build_manifest(second.path() / "client", 0);

  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->dump(), two->dump());
  EXPECT_GT((*one)["files"].size(), 200u);
  std::uint64_t total = (*one)["total"];
  // One percent of 6291456 is 62914 after integer division, so totals from 6228542 to 6354370
  // pass.
  EXPECT_GE(total, kSize - kSize / 100);
  EXPECT_LE(total, kSize + kSize / 100);
  EXPECT_TRUE(std::filesystem::is_regular_file(first.path() / "client/Data/ruRU/realmlist.wtf"));
}

TEST(SampleClient, WowExeCarriesTheVersionBlockAndTheChosenPatchBytes) {
  for (bool patched : {true, false}) {
    SCOPED_TRACE(patched ? "patched" : "unpatched");
    hm::test::TempDir dir;
    // A size of 0 must still give a Wow.exe of the full kExeSize.
    ASSERT_TRUE(write_sample_client(dir.path(), 0, patched));
    std::string exe = hm::test::read_file(dir.path() / "Wow.exe");

    ASSERT_EQ(exe.size(), kExeSize);
    // find gives the first match, so a copy of these bytes earlier in the file would fail here.
    EXPECT_EQ(exe.find("\xBD\x04\xEF\xFE"), kExeVersionOffset) << "the only version signature";
    EXPECT_EQ(u32_at(exe, kExeVersionOffset + 8), 0x00030003u);
    EXPECT_EQ(u32_at(exe, kExeVersionOffset + 12), 0x00053034u);
    for (const hm::ExeBytes& site : hm::kInterfacePatch) {
      EXPECT_EQ(exe.substr(site.offset, site.patched.size()), patched ? site.patched : site.stock)
          << std::hex << site.offset;
    }
    EXPECT_EQ(hm::loads_awesome_wotlk(exe), patched);
  }
}

}  // namespace
}  // namespace hm::realm
