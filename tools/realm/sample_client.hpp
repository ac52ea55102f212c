// A small deterministic stand-in for the game client: a Wow.exe carrying the 3.3.5.12340 version
// block and (unless asked otherwise) the interface-patch bytes, a ruRU locale folder, a few large
// data archives and a couple of hundred small files. Same arguments, same bytes. One thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "app/result.hpp"

namespace hm::realm {

// One place in Wow.exe where the modified build differs from the stock 12340 build.
struct ExePatchSite {
  std::uint64_t offset;
  std::string_view patched;
  std::string_view stock;
};

inline constexpr std::array<ExePatchSite, 6> kExePatchSites{{
    {0x1F41BF, "\xEB", "\x74"},
    {0x415A25, "\xEB", "\x75"},
    {0x415A3F, "\x03", "\x01"},
    {0x415A95, "\x03", "\x01"},
    {0x415B46, "\xEB", "\x7F"},
    {0x415B5F, std::string_view("\xB8\x03\x00\x00\x00\xEB\xED", 7),
     std::string_view("\x83\xC0\x03\x5E\x8B\xE5\x5D", 7)},
}};

// Where the VS_FIXEDFILEINFO block (signature 0xFEEF04BD) starts in the sample Wow.exe.
inline constexpr std::uint64_t kExeVersionOffset = 0x3F0028;
inline constexpr std::uint64_t kExeSize = 0x420000;

// Writes the sample client into `dir` (created if needed), its files adding up to about
// `size_bytes` (never less than Wow.exe alone). `patched` chooses the Wow.exe bytes above.
hm::Result<void> write_sample_client(const std::filesystem::path& dir, std::uint64_t size_bytes,
                                     bool patched = true);

}  // namespace hm::realm
