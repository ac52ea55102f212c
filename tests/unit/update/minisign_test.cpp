// minisign verification against real signatures made by Debian's minisign at test time: the good
// package in both formats passes, and every kind of tampering is refused with its reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "realm/launcher_signing.hpp"
#include "support/temp_dir.hpp"
#include "update/base64.hpp"
#include "update/minisign.hpp"

namespace hm {
namespace {

using realm::SignatureFormat;

// 1 MiB, or 1,048,576 bytes: small enough for a test to exceed cheaply and far above the 5000-byte
// package used for the tampering cases.
constexpr std::uint64_t kLegacyLimit = 1 << 20;

// Feeds the package in small pieces, as a download would.
Result<void> verify(std::string_view configured_key, std::string_view signature_text,
                    std::string_view package) {
  auto key = parse_minisign_key(configured_key);
  if (!key) {
    // Passes the parser's error on under this function's own result type, so the tests see the
    // original text.
    return forward(std::move(key));
  }
  auto signature = parse_minisign_signature(signature_text);
  if (!signature) {
    return forward(std::move(signature));
  }
  auto verifier = MinisignVerifier::start(*key, std::move(*signature), kLegacyLimit);
  if (!verifier) {
    return forward(std::move(verifier));
  }
  // Seven does not divide the sizes used here, so the last piece is a short one: 5000 bytes make
  // 714 full pieces and one of 2 bytes, which substr cuts to fit. An empty package goes straight
  // to finish().
  for (std::size_t at = 0; at < package.size(); at += 7) {
    // A refusal in the middle of the package ends the run at once, and finish() is not called
    // after it.
    if (auto fed = verifier->update(package.substr(at, 7)); !fed) {
      return fed;
    }
  }
  return verifier->finish();
}

// Line `index` of a signature file replaced by `line`.
std::string with_line(const std::string& text, std::size_t index, const std::string& line) {
  // Steps past `index` line ends to reach the line, then keeps everything from that line's own
  // '\n' onward. The text therefore needs at least index + 1 lines that end in '\n'.
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = text.find('\n', start) + 1;
  }
  return text.substr(0, start) + line + text.substr(text.find('\n', start));
}

std::string line_of(const std::string& text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = text.find('\n', start) + 1;
  }
  return text.substr(start, text.find('\n', start) - start);
}

// The signature line with its key id bytes taken from `other`'s.
std::string with_key_id_of(const std::string& signature, const std::string& other) {
  auto bytes = *base64_decode(line_of(signature, 1));
  auto other_bytes = *base64_decode(line_of(other, 1));
  // The decoded line starts with two algorithm bytes, then eight bytes of key id, then the
  // signature itself. Replacing bytes 2 to 9 changes whose key the line claims and leaves the
  // signature bytes alone.
  bytes.replace(2, 8, other_bytes.substr(2, 8));
  return with_line(signature, 1, realm::base64_encode(bytes));
}

// Holds two key pairs made once for the whole suite: ours, which the verifier is configured with,
// and theirs, which stands for any other signer.
class MinisignTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new test::TempDir;
    ours_ = new realm::SigningKeys(*realm::make_signing_keys(temp_->path() / "ours"));
    theirs_ = new realm::SigningKeys(*realm::make_signing_keys(temp_->path() / "theirs"));
  }
  static void TearDownTestSuite() {
    // The keys go before the folder that holds their files.
    delete theirs_;
    delete ours_;
    delete temp_;
  }

  // Encodes the whole public key file, comment line included. The key line inside is Base64
  // already, so the parser has two layers to undo.
  static std::string configured_key() {
    return realm::base64_encode(test::read_file(ours_->public_key));
  }
  // Each call overwrites the same package file, so the bytes are written immediately before
  // signing. The returned text stays usable after a later call replaces the file.
  static std::string sign(const realm::SigningKeys& keys, std::string_view bytes,
                          SignatureFormat format) {
    auto file = temp_->write("package.tar.gz", bytes);
    return *realm::sign_file(keys.secret_key, file, format, "version 0.6.0");
  }

  static test::TempDir* temp_;
  static realm::SigningKeys* ours_;
  static realm::SigningKeys* theirs_;
};

test::TempDir* MinisignTest::temp_ = nullptr;
realm::SigningKeys* MinisignTest::ours_ = nullptr;
realm::SigningKeys* MinisignTest::theirs_ = nullptr;

TEST_F(MinisignTest, ConfiguredKeyIsTheBase64OfThePublicKeyFile) {
  EXPECT_TRUE(parse_minisign_key(configured_key()));
  // The third key decodes but has a comment line and no key line. The fourth is cut at 120
  // characters, a whole number of Base64 groups, so it still decodes, to 90 bytes, and the refusal
  // has to come from the incomplete key file inside.
  for (const std::string& bad :
       std::vector<std::string>{"", "not base64!", realm::base64_encode("untrusted comment: x\n"),
                                configured_key().substr(0, 120)}) {
    auto key = parse_minisign_key(bad);
    ASSERT_FALSE(key) << bad;
    EXPECT_EQ(key.error().text, "ключ обновлений этой сборки не читается.");
  }
}

TEST_F(MinisignTest, AcceptsTheSignedPackageAndRefusesEveryTampering) {
  const std::string package(5000, 'p');
  struct Case {
    std::string name;
    SignatureFormat format;
    // Makes the package and the signature the verifier sees from the good ones.
    std::function<void(std::string& package, std::string& signature)> tamper;
    std::string reason;  // empty: verifies
  };
  // The expected texts also fix which check reports first. When another key poses with our key id,
  // both the package signature and the comment signature come from the wrong key, and the comment
  // is the one named. The flip at 4999 hits the last byte, inside the final 2-byte piece, so a
  // verifier that dropped a short tail would be caught.
  const std::vector<Case> cases{
      {"good ED", SignatureFormat::kPrehashed, [](auto&, auto&) {}, ""},
      {"good Ed", SignatureFormat::kLegacy, [](auto&, auto&) {}, ""},
      {"flipped byte ED", SignatureFormat::kPrehashed, [](auto& p, auto&) { p[1234] ^= 1; },
       "подпись пакета не сходится с ключом обновлений."},
      {"flipped byte Ed", SignatureFormat::kLegacy, [](auto& p, auto&) { p[4999] ^= 0x80; },
       "подпись пакета не сходится с ключом обновлений."},
      {"truncated ED", SignatureFormat::kPrehashed, [](auto& p, auto&) { p.resize(4096); },
       "подпись пакета не сходится с ключом обновлений."},
      {"truncated Ed", SignatureFormat::kLegacy, [](auto& p, auto&) { p.resize(1); },
       "подпись пакета не сходится с ключом обновлений."},
      {"another key", SignatureFormat::kPrehashed,
       [&](auto& p, auto& s) { s = sign(*theirs_, p, SignatureFormat::kPrehashed); },
       "пакет подписан не ключом обновлений."},
      {"another key posing with our key id", SignatureFormat::kPrehashed,
       [&](auto& p, auto& s) {
         // Their signature with our key id: the id check passes, and only the cryptographic check
         // can refuse it.
         s = with_key_id_of(sign(*theirs_, p, SignatureFormat::kPrehashed), s);
       },
       "доверенный комментарий подписи не сходится с ключом."},
      {"wrong key id", SignatureFormat::kPrehashed,
       [&](auto& p, auto& s) {
         // The reverse: our valid signature with their key id, refused on the id alone.
         s = with_key_id_of(s, sign(*theirs_, p, SignatureFormat::kPrehashed));
       },
       "пакет подписан не ключом обновлений."},
      {"changed trusted comment", SignatureFormat::kPrehashed,
       [](auto&, auto& s) { s = with_line(s, 2, "trusted comment: version 9.9.9"); },
       "доверенный комментарий подписи не сходится с ключом."},
      {"unknown algorithm", SignatureFormat::kPrehashed,
       [](auto&, auto& s) {
         auto bytes = *base64_decode(line_of(s, 1));
         // Byte 1 is the second letter of the algorithm tag, the one that tells ED from Ed. The
         // key id stays ours, so the algorithm is the only thing wrong with this line.
         bytes[1] = 'X';
         s = with_line(s, 1, realm::base64_encode(bytes));
       },
       "подпись пакета сделана неизвестным алгоритмом."},
      {"not a signature file", SignatureFormat::kPrehashed,
       [](auto&, auto& s) { s = "untrusted comment: nothing\n"; }, "подпись пакета не читается."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Signs the untouched package, then lets the case alter a copy, so one case's damage cannot
    // reach the next.
    std::string signature = sign(*ours_, package, c.format);
    std::string seen = package;
    c.tamper(seen, signature);
    auto verified = verify(configured_key(), signature, seen);
    if (c.reason.empty()) {
      EXPECT_TRUE(verified) << verified.error().text;
    } else {
      ASSERT_FALSE(verified);
      EXPECT_EQ(verified.error().text, c.reason);
    }
  }
}

TEST_F(MinisignTest, LegacyPackagesAreKeptInMemoryOnlyUpToTheLimit) {
  // One byte over the limit. The same package passes in the prehashed format below, which shows
  // that the limit binds only the legacy format, where the signature covers the whole message and
  // not a hash of it.
  const std::string package(kLegacyLimit + 1, 'p');
  auto verified =
      verify(configured_key(), sign(*ours_, package, SignatureFormat::kLegacy), package);
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error().text, "пакет со старой подписью слишком велик для проверки.");
  EXPECT_TRUE(
      verify(configured_key(), sign(*ours_, package, SignatureFormat::kPrehashed), package));
}

}  // namespace
}  // namespace hm
