// Known answers for the primitives under minisign, the same for the OpenSSL build and the
// libgcrypt build: RFC 8032's Ed25519 vectors and the forgeries a verifier must refuse (a changed
// message, key or signature, and the signature's S made non-canonical by adding the group order),
// BLAKE2b-512 of known messages, and one package signed once by Debian's minisign in both formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/minisign.hpp"
#include "update/minisign_crypto.hpp"

namespace hm {
namespace {

// Two digits make one byte, so "72" gives the single byte 0x72. Writing the bound as `i + 1 <
// size` keeps empty input from wrapping below zero and drops an odd last digit. `std::stoi` throws
// when a pair does not start with a hex digit.
std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// The text must hold at least 2 * N digits, because `copy_n` reads N decoded bytes without
// checking: a 32-byte key needs 64 digits. Bytes past N are dropped.
template <std::size_t N>
std::array<unsigned char, N> array_from_hex(std::string_view hex) {
  std::array<unsigned char, N> bytes{};
  const std::string raw = from_hex(hex);
  std::copy_n(raw.begin(), N, bytes.begin());
  return bytes;
}

struct Ed25519Case {
  std::string name;
  std::string_view public_key;
  std::string message;  // hex
  // A view only, so the altered signatures in the test must be declared before the case list and
  // outlive it.
  std::string_view signature;
  bool verifies;
};

// RFC 8032, section 7.1, tests 1 to 3.
constexpr std::string_view kKey1 =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
constexpr std::string_view kSignature1 =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b"
    "46bd25bf5f0595bbe24655141438e7a100b";
constexpr std::string_view kKey2 =
    "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c";
constexpr std::string_view kSignature2 =
    "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11"
    "d8c387b2eaeb4302aeeb00d291612bb0c00";
constexpr std::string_view kKey3 =
    "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025";
constexpr std::string_view kSignature3 =
    "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc"
    "6594a7c15e9716ed28dc027beceea1ec40a";

TEST(Ed25519, KnownAnswersAndForgeries) {
  std::string flipped_r(kSignature2);
  // The first 64 hex digits are R and the last 64 are S. Digit 0 lies in R and turns the first
  // byte from 0x92 into 0x82. The conditional makes sure the digit really changes.
  flipped_r[0] = flipped_r[0] == '9' ? '8' : '9';
  std::string flipped_s(kSignature2);
  // Digit 100 lies in S: it is the high half of byte 50, which goes from 0x2e to 0x0e.
  flipped_s[100] = flipped_s[100] == '0' ? '1' : '0';
  // In the last case R is that of test 1 and S has grown by the group order, its last byte going
  // from 0b to 1b. The curve equation still holds for such an S, so only a check that S is below
  // the order can refuse it.
  const std::vector<Ed25519Case> cases{
      {"test 1 (empty message)", kKey1, "", kSignature1, true},
      {"test 2 (one byte)", kKey2, "72", kSignature2, true},
      {"test 3 (two bytes)", kKey3, "af82", kSignature3, true},
      {"changed message", kKey2, "73", kSignature2, false},
      {"longer message", kKey2, "7200", kSignature2, false},
      {"another key", kKey1, "72", kSignature2, false},
      {"flipped R", kKey2, "72", flipped_r, false},
      {"flipped S", kKey2, "72", flipped_s, false},
      {"S plus the group order", kKey1, "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901554c8c7872aa064e049dbb3013fbf"
       "29380d25bf5f0595bbe24655141438e7a101b",
       false},
  };
  for (const Ed25519Case& c : cases) {
    EXPECT_EQ(ed25519_verifies(array_from_hex<32>(c.public_key), array_from_hex<64>(c.signature),
                               from_hex(c.message)),
              c.verifies)
        << c.name;
  }
}

// The digest depends on the joined bytes and not on where they are split, so callers pick the
// pieces to test the streaming. An empty list goes from `start` to `finish` with no `update`
// between.
std::string blake2b512_hex(const std::vector<std::string_view>& pieces) {
  auto digest = Blake2b512::start();
  EXPECT_TRUE(digest);
  for (std::string_view piece : pieces) {
    digest->update(piece);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest->finish()) {
    // The high half comes first, so the byte 0xba is written as "ba".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// The split "a", "", "bc" must give the digest of "abc", which also shows that an empty piece in
// the middle changes nothing.
TEST(Blake2b512, KnownAnswersFedWholeAndInPieces) {
  EXPECT_EQ(blake2b512_hex({}),
            "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896"
            "444934eb04b903a685b1448b755d56f701afe9be2ce");
  const std::string_view abc =
      "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de453"
      "3cc9518d38aa8dbf1925ab92386edd4009923";
  EXPECT_EQ(blake2b512_hex({"abc"}), abc);
  EXPECT_EQ(blake2b512_hex({"a", "", "bc"}), abc);
}

// Made once with `minisign -G`, then `minisign -S` (prehashed) and `minisign -S -l` (legacy).
constexpr std::string_view kPackage = "Hollowmere known-answer package\n";
constexpr std::string_view kConfiguredKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRDdENkFCODlBRjEwNjBGRApSV1Q5WUJDdmlhdl"
    "cxeDRFSTFoOFJrV0tIN1BTdEZNVlZMVXQ5WGg0Mzg2YnEydUVnRENhR1BuUwo=";
// In this format the second line signs the BLAKE2b-512 digest of the package. The last line signs
// that signature together with the trusted comment, so neither can be edited alone.
constexpr std::string_view kPrehashedSignature =
    "untrusted comment: signature from minisign secret key\n"
    "RUT9YBCviavW10oo8gxrLQR62oArhuPXxKGmh0MpXtLUxDISj+SzlXbpq9Na6G5FEeOoIpF1AAsIkICIblS19OEaqBvso"
    "wZDtg4=\n"
    "trusted comment: version 0.6.0\n"
    "br0atPRJ+nWja7jiW53qu7wxG5dt8F4Jqw91lgXJiXqVeB7bcyIKuoe6w+SumYeJxekEhGDlhvxfHfoFCdIMCQ==\n";
// The legacy format signs the package bytes themselves, without hashing them first.
constexpr std::string_view kLegacySignature =
    "untrusted comment: signature from minisign secret key\n"
    "RWT9YBCviavW17rTd6MbVctVK0Vwm/W5OYk4ZMDMn9yhzcZ4wv31cCwTuEW0xzGdMtMsd6/Epe3ie2uN13XC0rysHluMV"
    "+Xgrgo=\n"
    "trusted comment: version 0.6.0\n"
    "u8UIqLnlCZ6HAn5kScBItUUHfuEJ5eyhgOIhzVblea/1LDrb+lxDgcOWDaxI5RyI74E8BpHIBONeCuT1XUENCg==\n";

// Runs the whole path a package takes: parse the key and signature, start a verifier, feed it the
// bytes, then ask for the verdict. An error at any step is returned at once.
Result<void> verify(std::string_view signature_text, std::string_view package) {
  auto key = parse_minisign_key(kConfiguredKey);
  auto signature = parse_minisign_signature(signature_text);
  // This text differs from the refusal the test expects, so a broken fixture cannot pass for a
  // rejected package.
  if (!key || !signature) {
    return fail(ErrorCode::kInternal, "the fixture does not parse");
  }
  auto verifier = MinisignVerifier::start(*key, std::move(*signature), 1 << 20);
  if (!verifier) {
    return forward(std::move(verifier));
  }
  // Pieces of 5 bytes make the verifier carry state between updates: the 32-byte package arrives
  // as six pieces of 5 and one of 2, since `substr` shortens the last.
  for (std::size_t at = 0; at < package.size(); at += 5) {
    if (auto fed = verifier->update(package.substr(at, 5)); !fed) {
      return fed;
    }
  }
  return verifier->finish();
}

TEST(MinisignKnownAnswers, BothFormatsVerifyTheirPackageOnly) {
  std::string changed(kPackage);
  // Turns the second 'l' of "Hollowmere" into 'L'. The length stays the same, so only the content
  // can cause the refusal.
  changed[3] ^= 0x20;
  for (std::string_view signature : {kPrehashedSignature, kLegacySignature}) {
    auto good = verify(signature, kPackage);
    EXPECT_TRUE(good) << (good ? "" : good.error().text);
    auto bad = verify(signature, changed);
    ASSERT_FALSE(bad);
    // The exact text shows that the signature check itself refused the package, not parsing or an
    // earlier step.
    EXPECT_EQ(bad.error().text, "подпись пакета не сходится с ключом обновлений.");
  }
}

}  // namespace
}  // namespace hm
