// SHA-256 through OpenSSL's EVP interface (SHA-NI where the CPU has it), and hex text.
// Any thread may call these; they keep no state.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "app/result.hpp"

namespace hm::realm {

// Lower-case hex of `bytes`.
std::string to_hex(std::span<const unsigned char> bytes);

// Digest of `bytes` as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

// Digest of a file's content, read in large blocks (never whole). The error is the system's text.
hm::Result<std::string> sha256_file(const std::filesystem::path& path);

}  // namespace hm::realm
