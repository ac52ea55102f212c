// What SHA-256 needs beyond the running digest: hex, one-shot digests and whole files.
#include "base/sha256.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return fail(errno_text(errno));
  }
  // Unbuffered: each 1 MiB read goes straight to the system.
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::vector<char> block(kHashReadBlock);
  Sha256 digest;
  while (true) {
    std::size_t got = std::fread(block.data(), 1, block.size(), file);
    digest.update(std::string_view(block.data(), got));
    if (got < block.size()) {
      break;
    }
  }
  bool failed = std::ferror(file) != 0;
  int error = errno;
  std::fclose(file);
  if (failed) {
    return fail(errno_text(error));
  }
  return digest.finish();
}

}  // namespace hm
