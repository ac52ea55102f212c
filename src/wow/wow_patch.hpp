// Recognises the 12340 Wow.exe modified to load altered interface files (the widely used
// interface patch), the only client that can run the login patch. Pure; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace hm {

// Bytes at one file offset of Wow.exe, as patched and as shipped.
struct ExeBytes {
  std::size_t offset;
  std::string_view patched;
  std::string_view stock;
};

inline constexpr std::array<ExeBytes, 6> kInterfacePatch{{
    {0x1F41BF, "\xEB", "\x74"},
    {0x415A25, "\xEB", "\x75"},
    {0x415A3F, "\x03", "\x01"},
    {0x415A95, "\x03", "\x01"},
    {0x415B46, "\xEB", "\x7F"},
    {0x415B5F, std::string_view("\xB8\x03\x00\x00\x00\xEB\xED", 7),
     std::string_view("\x83\xC0\x03\x5E\x8B\xE5\x5D", 7)},
}};

// True when every patched byte run is in place; a file too short to hold them all is false.
bool has_interface_patch(std::string_view exe_bytes);

// The same test on a file; a read error gives false.
bool exe_has_interface_patch(const std::filesystem::path& exe);

}  // namespace hm
