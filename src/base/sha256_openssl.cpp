// The running SHA-256 digest through OpenSSL's EVP interface (which uses the CPU's SHA extensions
// when present): the Linux build's.
#include <openssl/evp.h>

#include "base/sha256.hpp"

namespace hm {

namespace {

// Fetched once: looking the algorithm up per digest costs more than hashing a small file.
const EVP_MD* sha256_algorithm() {
  static EVP_MD* algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return algorithm;
}

}  // namespace

struct Sha256::Engine {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
};

void Sha256::Free::operator()(Engine* engine) const {
  EVP_MD_CTX_free(engine->context);
  delete engine;
}

Sha256::Sha256() : engine_(new Engine) {
  reset();
}

Sha256::~Sha256() = default;

void Sha256::reset() {
  EVP_DigestInit_ex(engine_->context, sha256_algorithm(), nullptr);
}

void Sha256::update(std::string_view bytes) {
  EVP_DigestUpdate(engine_->context, bytes.data(), bytes.size());
}

std::string Sha256::finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_DigestFinal_ex(engine_->context, digest, &length);
  return to_hex({digest, length});
}

}  // namespace hm
