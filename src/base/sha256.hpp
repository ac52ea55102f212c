// SHA-256 digests as 64 lower-case hexadecimal digits: a running digest fed piece by piece (the
// fetcher hashes while it writes) and whole-file digests read in 1 MiB blocks. Any thread may
// call these; one Sha256 object is used by one thread at a time. The running digest is OpenSSL's
// on Linux (sha256_openssl.cpp) and libgcrypt's on Windows (sha256_gcrypt.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hm {

// Files are read back in blocks of this size (1 MiB) wherever the launcher hashes them.
inline constexpr std::size_t kHashReadBlock = 1 << 20;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // Starts over as if nothing had been fed.
  void reset();
  void update(std::string_view bytes);
  // The digest of everything fed since the last reset; the object must be reset before reuse.
  std::string finish();

 private:
  struct Engine;  // the crypto library's digest state
  struct Free {
    void operator()(Engine* engine) const;
  };
  std::unique_ptr<Engine, Free> engine_;
};

// Lower-case hex of `bytes`, two digits a byte.
std::string to_hex(std::span<const unsigned char> bytes);

std::string sha256_hex(std::string_view bytes);

// The file's digest, read in kHashReadBlock blocks; the error is the system's description.
Result<std::string> sha256_file(const std::filesystem::path& path);

}  // namespace hm
