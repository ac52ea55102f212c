// Ed25519 and BLAKE2b-512 through libgcrypt: the Windows build's (Windows' BCrypt has neither).
// Keys, signatures and messages reach libgcrypt as S-expressions; "(flags eddsa)" asks for pure
// Ed25519 as RFC 8032 defines it, which hashes the message with SHA-512 inside. libgcrypt accepts
// a signature whose S is not below the group order (a second form of every valid signature), so
// that check of RFC 8032 is made here first, as OpenSSL makes it.
#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <type_traits>

#include "base/gcrypt_library.hpp"
#include "update/minisign_crypto.hpp"

namespace hm {

namespace {

struct SexpFree {
  void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
using Sexp = std::unique_ptr<std::remove_pointer_t<gcry_sexp_t>, SexpFree>;

// The S-expression `format` with its %b arguments, or nothing when libgcrypt refuses it.
template <typename... Args>
Sexp build(const char* format, Args... args) {
  gcry_sexp_t sexp = nullptr;
  if (gcry_sexp_build(&sexp, nullptr, format, args...) != 0) {
    return nullptr;
  }
  return Sexp(sexp);
}

// The order of Ed25519's base point, little-endian as S is written.
constexpr std::array<unsigned char, 32> kGroupOrder{
    0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};

bool s_is_canonical(const Ed25519Signature& signature) {
  for (std::size_t i = kGroupOrder.size(); i-- > 0;) {
    const unsigned char byte = signature[32 + i];
    if (byte != kGroupOrder[i]) {
      return byte < kGroupOrder[i];
    }
  }
  return false;  // S equals the order
}

}  // namespace

bool ed25519_verifies(const Ed25519PublicKey& public_key, const Ed25519Signature& signature,
                      std::string_view message) {
  start_gcrypt();
  if (message.size() > INT_MAX || !s_is_canonical(signature)) {
    return false;
  }
  Sexp key = build("(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                   static_cast<int>(public_key.size()), public_key.data());
  Sexp value =
      build("(sig-val (eddsa (r %b) (s %b)))", 32, signature.data(), 32, signature.data() + 32);
  Sexp data = build("(data (flags eddsa) (hash-algo sha512) (value %b))",
                    static_cast<int>(message.size()), message.data());
  return key && value && data && gcry_pk_verify(value.get(), data.get(), key.get()) == 0;
}

struct Blake2b512::Engine {
  gcry_md_hd_t handle = nullptr;
};

void Blake2b512::Free::operator()(Engine* engine) const {
  gcry_md_close(engine->handle);
  delete engine;
}

Blake2b512::Blake2b512(Engine* engine) : engine_(engine) {}
Blake2b512::Blake2b512(Blake2b512&&) noexcept = default;
Blake2b512& Blake2b512::operator=(Blake2b512&&) noexcept = default;
Blake2b512::~Blake2b512() = default;

Result<Blake2b512> Blake2b512::start() {
  start_gcrypt();
  Blake2b512 digest(new Engine);
  if (gcry_md_open(&digest.engine_->handle, GCRY_MD_BLAKE2B_512, 0) != 0) {
    return fail(ErrorCode::kInternal, "не удалось начать проверку подписи.");
  }
  return digest;
}

void Blake2b512::update(std::string_view bytes) {
  gcry_md_write(engine_->handle, bytes.data(), bytes.size());
}

Blake2b512Digest Blake2b512::finish() {
  Blake2b512Digest digest{};
  const unsigned char* bytes = gcry_md_read(engine_->handle, GCRY_MD_BLAKE2B_512);
  std::copy_n(bytes, digest.size(), digest.begin());
  return digest;
}

}  // namespace hm
