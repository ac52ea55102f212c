// minisign signatures: the updater key (Base64 of a minisign public key file), the signature
// file's four lines, and a verifier fed the package piece by piece as it arrives. Prehashed
// signatures ("ED") hash the pieces with BLAKE2b-512 and keep nothing; legacy ones ("Ed") sign
// the bytes themselves, so the verifier keeps the package in memory up to a limit. The error texts
// are the player's reasons, meant to follow "Не удалось обновить лаунчер: ".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "update/minisign_crypto.hpp"

namespace hm {

using MinisignKeyId = std::array<unsigned char, 8>;

struct MinisignKey {
  MinisignKeyId id{};
  Ed25519PublicKey public_key{};
};

struct MinisignSignature {
  bool prehashed = true;  // "ED"; false for the legacy "Ed"
  MinisignKeyId key_id{};
  Ed25519Signature signature{};
  std::string trusted_comment;
  Ed25519Signature global_signature{};  // over signature ‖ trusted comment
};

// The key as configured: Base64 of the whole public key file (comment line and key line).
Result<MinisignKey> parse_minisign_key(std::string_view configured);
// The text of a ".minisig" file.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

class MinisignVerifier {
 public:
  // Checks what needs no package byte first: the key id and the global signature.
  static Result<MinisignVerifier> start(const MinisignKey& key, MinisignSignature signature,
                                        std::uint64_t legacy_limit);

  // The next piece of the package; fails once a legacy package outgrows the limit.
  Result<void> update(std::string_view piece);
  // Whether the signature holds for everything fed.
  Result<void> finish();

  MinisignVerifier(MinisignVerifier&&) noexcept;
  MinisignVerifier& operator=(MinisignVerifier&&) noexcept;
  ~MinisignVerifier();

 private:
  MinisignVerifier(const MinisignKey& key, MinisignSignature signature, std::uint64_t legacy_limit);

  MinisignKey key_;
  MinisignSignature signature_;
  std::uint64_t legacy_limit_;
  std::optional<Blake2b512> blake2b_;  // prehashed signatures only
  std::string legacy_bytes_;
};

}  // namespace hm
