// The launcher's update package: the limits every unpacker keeps, the refusal they word alike,
// and the package of the platform this build is for, chosen by the build:
// package_format_linux.cpp (the "linux-x86_64" entry, a .tar.gz) or package_format_windows.cpp
// (the "windows-x86_64" entry, a .zip). Pure, any thread; the unpackers one thread per call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hm {

struct UnpackLimits {
  std::uint64_t max_bytes = 1ULL << 30;  // the file contents together
  std::uint64_t max_entries = 100'000;
};

// A package that is damaged or could reach outside its folder; `why` ends with a stop.
inline Error package_refusal(std::string_view why) {
  return {ErrorCode::kFailed, "пакет обновления повреждён или опасен: " + std::string(why)};
}

// The key of this build's package in the update description's "platforms".
extern const std::string_view kUpdatePlatform;
// How the package's file name ends (".tar.gz", ".zip").
extern const std::string_view kPackageSuffix;

// Unpacks a verified package of this build's format into `into`, which must exist and be empty.
// On failure what was unpacked stays for the caller to remove. The error text is the player's
// reason (to follow "Не удалось обновить лаунчер: ").
Result<void> unpack_package(const std::filesystem::path& archive, const std::filesystem::path& into,
                            const UnpackLimits& limits = {});

}  // namespace hm
