// Unpacks a verified .tar.gz launcher package into an empty staging folder, refusing anything
// that could reach outside it or surprise the installer: absolute names, ".." parts, hard links,
// symbolic links that are absolute or climb with "..", device and FIFO entries, names given twice,
// and packages that unpack larger than a limit. One thread per call.
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/result.hpp"

namespace hm {

struct UnpackLimits {
  std::uint64_t max_bytes = 1ULL << 30;  // the file contents together
  std::uint64_t max_entries = 100'000;
};

// `into` must exist and be empty. On failure what was unpacked stays for the caller to remove.
// The error text is the player's reason (to follow "Не удалось обновить лаунчер: ").
Result<void> unpack_tar_gz(const std::filesystem::path& archive, const std::filesystem::path& into,
                           const UnpackLimits& limits = {});

}  // namespace hm
