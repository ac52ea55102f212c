// Unpacks a verified .tar.gz launcher package into an empty staging folder, refusing anything
// that could reach outside it or surprise the installer: absolute names, ".." parts, hard links,
// symbolic links that are absolute or climb with "..", device and FIFO entries, names given twice,
// and packages that unpack larger than a limit. The Linux build's package (POSIX calls). One
// thread per call.
#pragma once

#include <filesystem>

#include "base/result.hpp"
#include "update/package_format.hpp"

namespace hm {

// `into` must exist and be empty. On failure what was unpacked stays for the caller to remove.
// The error text is the player's reason (to follow "Не удалось обновить лаунчер: ").
Result<void> unpack_tar_gz(const std::filesystem::path& archive, const std::filesystem::path& into,
                           const UnpackLimits& limits = {});

}  // namespace hm
