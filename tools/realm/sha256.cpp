// SHA-256 of memory and of files, streamed in 4 MiB reads.
#include "realm/sha256.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace hm::realm {

namespace {

// Hashes memory or a file with one shared sequence: new_sha256 starts a context, updates feed it
// bytes, and finish closes it and returns hex. The file path differs just in looping over reads,
// so equal content gives equal text by either route. to_hex also serves callers that need hex
// without hashing.
constexpr std::size_t kReadBlock = 4 << 20;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext new_sha256() {
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
  return context;
}

// Ends the digest, so the context takes no more updates afterwards. The buffer fits OpenSSL's
// largest digest; length cuts it to the 32 bytes SHA-256 writes, giving 64 digits.
std::string finish(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  return to_hex({digest, length});
}

}  // namespace

std::string to_hex(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High half first: 0xA7 gives 10 and 7, so "a7".
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

std::string sha256_hex(std::string_view bytes) {
  auto context = new_sha256();
  EVP_DigestUpdate(context.get(), bytes.data(), bytes.size());
  return finish(context.get());
}

hm::Result<std::string> sha256_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return hm::fail(path.string() + ": " + std::strerror(errno));
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto context = new_sha256();
  std::vector<char> block(kReadBlock);
  for (;;) {
    ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0) {
      // A signal arrived before any data was read, so the same read is tried again and the digest
      // is unaffected.
      if (errno == EINTR) {
        continue;
      }
      // Saved first because close may overwrite errno.
      int error = errno;
      ::close(fd);
      return hm::fail(path.string() + ": " + std::strerror(error));
    }
    if (got == 0) {
      break;
    }
    // A read may return less than a full block, so just the bytes received are hashed; the rest of
    // the buffer can hold data from an earlier round.
    EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return finish(context.get());
}

}  // namespace hm::realm
