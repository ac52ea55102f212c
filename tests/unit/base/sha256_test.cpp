// SHA-256 known answers (FIPS 180-2's messages), the same for the OpenSSL build and the libgcrypt
// build: a digest fed in uneven pieces, a digest reused after reset, and files read in blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sha256.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

const std::string kMillionA(1'000'000, 'a');
constexpr std::string_view kMillionADigest =
    "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

TEST(Sha256, KnownAnswers) {
  struct Case {
    std::string_view message;
    std::string_view digest;
  };
  const std::vector<Case> cases{
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {kMillionA, kMillionADigest},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256_hex(c.message), c.digest) << c.message.size() << " bytes";
  }
}

TEST(Sha256, PiecesAndResetGiveTheWholeMessagesDigest) {
  Sha256 digest;
  digest.update("some earlier bytes");
  digest.reset();
  // Pieces that straddle the 64-byte blocks in every way.
  for (std::size_t at = 0, piece = 1; at < kMillionA.size(); at += piece, piece = piece % 191 + 1) {
    digest.update(std::string_view(kMillionA).substr(at, piece));
  }
  EXPECT_EQ(digest.finish(), kMillionADigest);
  digest.reset();
  digest.update("abc");
  EXPECT_EQ(digest.finish(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, FileDigestMatchesTheDigestOfItsBytesAcrossBlocks) {
  test::TempDir temp;
  std::string bytes(2 * kHashReadBlock + 17, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 31 % 251);
  }
  for (std::size_t length : {std::size_t{0}, kHashReadBlock, bytes.size()}) {
    auto path = temp.write("f" + std::to_string(length), std::string_view(bytes).substr(0, length));
    EXPECT_EQ(sha256_file(path), sha256_hex(std::string_view(bytes).substr(0, length))) << length;
  }
  EXPECT_EQ(sha256_file(temp.write("million-a", kMillionA)), kMillionADigest);
  EXPECT_FALSE(sha256_file(temp.path() / "missing"));
}

}  // namespace
}  // namespace hm
