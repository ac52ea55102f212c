// Unpacks a verified .zip launcher package (the Windows build's) into an empty staging folder.
// The archive's central directory is read and every entry checked before anything is written;
// refused are names that are absolute, climb with "..", or that Windows cannot hold or reads as
// another file, two names that are one file there, links and other special entries, encrypted
// entries and compression other than stored or deflate, ZIP64 and split archives, entries whose
// bytes do not match their size and CRC-32 or whose local header tells another story, and
// packages that unpack larger than a limit. The same rules on every system, so Linux runs the
// tests too. One thread per call.
#pragma once

#include <filesystem>

#include "base/result.hpp"
#include "update/package_format.hpp"

namespace hm {

// `into` must exist and be empty. On failure what was unpacked stays for the caller to remove.
// The error text is the player's reason (to follow "Не удалось обновить лаунчер: ").
Result<void> unpack_zip(const std::filesystem::path& archive, const std::filesystem::path& into,
                        const UnpackLimits& limits = {});

}  // namespace hm
