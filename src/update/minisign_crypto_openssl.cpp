// Ed25519 and BLAKE2b-512 through OpenSSL's EVP interface: the Linux build's.
#include <openssl/evp.h>

#include "update/minisign_crypto.hpp"

namespace hm {

// Verifies Ed25519 signatures in one call over the whole message, and wraps an EVP digest context
// as the running BLAKE2b-512. Verification keeps no state between calls and answers false for a
// library failure as well as for a mismatch. A digest goes through start, any number of update
// calls and one finish, all on the context its Engine owns.
bool ed25519_verifies(const Ed25519PublicKey& public_key, const Ed25519Signature& signature,
                      std::string_view message) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()),
      &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  // No digest is named because Ed25519 does its own hashing; OpenSSL refuses one here.
  if (!key || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  // A mismatch gives 0 and other failures may give a negative value, so only 1 counts.
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

struct Blake2b512::Engine {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
};

void Blake2b512::Free::operator()(Engine* engine) const {
  EVP_MD_CTX_free(engine->context);
  delete engine;
}

Blake2b512::Blake2b512(Engine* engine) : engine_(engine) {}
Blake2b512::Blake2b512(Blake2b512&&) noexcept = default;
Blake2b512& Blake2b512::operator=(Blake2b512&&) noexcept = default;
Blake2b512::~Blake2b512() = default;

Result<Blake2b512> Blake2b512::start() {
  // The object owns the engine before anything can fail, so the early return below frees it too;
  // EVP_MD_CTX_free accepts a null context.
  Blake2b512 digest(new Engine);
  if (digest.engine_->context == nullptr ||
      EVP_DigestInit_ex(digest.engine_->context, EVP_blake2b512(), nullptr) != 1) {
    return fail(ErrorCode::kInternal, "не удалось начать проверку подписи.");
  }
  return digest;
}

void Blake2b512::update(std::string_view bytes) {
  EVP_DigestUpdate(engine_->context, bytes.data(), bytes.size());
}

Blake2b512Digest Blake2b512::finish() {
  Blake2b512Digest digest{};
  unsigned length = 0;
  EVP_DigestFinal_ex(engine_->context, digest.data(), &length);
  return digest;
}

}  // namespace hm
