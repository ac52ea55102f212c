// What SHA-256 needs beyond the running digest: hex, one-shot digests and whole files.
#include "base/sha256.hpp"

#include <cerrno>
#include <fstream>
#include <vector>

#include "base/system_error.hpp"

namespace hm {

std::string to_hex(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(2 * bytes.size(), '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 digest;
  digest.update(bytes);
  return digest.finish();
}

Result<std::string> sha256_file(const std::filesystem::path& path) {
  std::ifstream file;
  // Unbuffered: each 1 MiB read goes straight to the system.
  file.rdbuf()->pubsetbuf(nullptr, 0);
  errno = 0;
  file.open(path, std::ios::binary);
  if (!file) {
    return fail(errno_text(errno));
  }
  std::vector<char> block(kHashReadBlock);
  Sha256 digest;
  while (file) {
    file.read(block.data(), std::ssize(block));
    digest.update(std::string_view(block.data(), static_cast<std::size_t>(file.gcount())));
  }
  if (!file.eof()) {
    return fail(errno_text(errno));
  }
  return digest.finish();
}

}  // namespace hm
