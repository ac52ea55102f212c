// Password records: 16 random salt bytes, PBKDF2-HMAC-SHA-256, constant-time comparison.
#include "realm/accounts.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>

#include "base/ascii.hpp"
#include "base/sha256.hpp"

namespace hm::realm {

namespace {

// Makes and checks password records, with derive as the step both sides share: make_account runs
// it over a fresh salt, and check_login repeats it with the salt and iteration count read from the
// record. Changing this constant therefore affects new records only, and existing ones still
// verify.
constexpr std::uint64_t kIterations = 20000;

// The salt goes in as its stored hex text, not decoded back to bytes, so both callers have to pass
// that same string.
std::string derive(std::string_view password, std::string_view salt, std::uint64_t iterations) {
  std::array<unsigned char, 32> key{};
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()),
                    static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                    key.size(), key.data());
  return to_hex(key);
}

}  // namespace

hm::Json make_account(std::string_view username, std::string_view password) {
  std::array<unsigned char, 16> salt_bytes{};
  RAND_bytes(salt_bytes.data(), salt_bytes.size());
  std::string salt = to_hex(salt_bytes);
  return hm::Json{{"username", username},
                  {"salt", salt},
                  {"iterations", kIterations},
                  {"pbkdf2_sha256", derive(password, salt, kIterations)}};
}

std::optional<std::string> check_login(const hm::Json& accounts, std::string_view username,
                                       std::string_view password) {
  if (!accounts.is_object() || !accounts.contains("accounts") || !accounts["accounts"].is_array()) {
    return std::nullopt;
  }
  for (const auto& record : accounts["accounts"]) {
    auto name = hm::member_string(record, "username");
    auto salt = hm::member_string(record, "salt");
    auto iterations = hm::member_u64(record, "iterations");
    auto stored = hm::member_string(record, "pbkdf2_sha256");
    // A record with an unreadable field is passed over like one with another name, and the search
    // goes on.
    if (!name || !salt || !iterations || !stored ||
        !hm::equals_ignoring_ascii_case(*name, username)) {
      continue;
    }
    std::string offered = derive(password, *salt, *iterations);
    // CRYPTO_memcmp takes one length for both sides, so the sizes must be equal before it runs.
    if (offered.size() == stored->size() &&
        CRYPTO_memcmp(offered.data(), stored->data(), offered.size()) == 0) {
      return *name;
    }
    // The first complete record with this name decides; a later duplicate is not tried.
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace hm::realm
