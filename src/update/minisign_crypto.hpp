// The two primitives minisign signatures need: Ed25519 verification and the BLAKE2b-512 running
// digest of prehashed ("ED") signatures. OpenSSL's on Linux (minisign_crypto_openssl.cpp),
// libgcrypt's on Windows (minisign_crypto_gcrypt.cpp). Any thread; one Blake2b512 per thread.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "base/result.hpp"

namespace hm {

using Ed25519PublicKey = std::array<unsigned char, 32>;
using Ed25519Signature = std::array<unsigned char, 64>;
using Blake2b512Digest = std::array<unsigned char, 64>;

// Whether `signature` is the key's pure Ed25519 signature of `message`.
bool ed25519_verifies(const Ed25519PublicKey& public_key, const Ed25519Signature& signature,
                      std::string_view message);

class Blake2b512 {
 public:
  // Fails only when the crypto library cannot start a digest.
  static Result<Blake2b512> start();

  void update(std::string_view bytes);
  // The digest of everything fed; the object is spent.
  Blake2b512Digest finish();

  Blake2b512(Blake2b512&&) noexcept;
  Blake2b512& operator=(Blake2b512&&) noexcept;
  ~Blake2b512();

 private:
  struct Engine;  // the crypto library's digest state
  struct Free {
    void operator()(Engine* engine) const;
  };
  explicit Blake2b512(Engine* engine);
  std::unique_ptr<Engine, Free> engine_;
};

}  // namespace hm
