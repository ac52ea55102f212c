// The running SHA-256 digest through libgcrypt: the Windows build's (Windows' own BCrypt is
// several times slower under Wine and has no Ed25519 for the rest of the build's crypto).
#include <gcrypt.h>

#include "base/gcrypt_library.hpp"
#include "base/sha256.hpp"

namespace hm {

struct Sha256::Engine {
  gcry_md_hd_t handle = nullptr;
};

void Sha256::Free::operator()(Engine* engine) const {
  gcry_md_close(engine->handle);
  delete engine;
}

Sha256::Sha256() : engine_(new Engine) {
  start_gcrypt();
  gcry_md_open(&engine_->handle, GCRY_MD_SHA256, 0);
}

Sha256::~Sha256() = default;

void Sha256::reset() {
  gcry_md_reset(engine_->handle);
}

void Sha256::update(std::string_view bytes) {
  gcry_md_write(engine_->handle, bytes.data(), bytes.size());
}

std::string Sha256::finish() {
  const unsigned char* digest = gcry_md_read(engine_->handle, GCRY_MD_SHA256);
  return to_hex({digest, gcry_md_get_algo_dlen(GCRY_MD_SHA256)});
}

}  // namespace hm
