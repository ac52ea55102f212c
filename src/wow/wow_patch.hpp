// Recognises two modifications of the 12340 Wow.exe: the widely used interface patch (it loads
// altered interface files; the only client that can run the login patch) and the loader hook of
// AwesomeWotlkLib.dll (the only client that loads that improvement). Pure; any thread.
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

// The jump of the loader hook and the DLL's name with its closing zero byte (what the shipped file
// holds there is not compared, so `stock` stays empty).
inline constexpr std::array<ExeBytes, 2> kAwesomeWotlkLoader{{
    {0xABD0, std::string_view("\xE9\xDB\xA4\x0D\x00", 5), {}},
    {0xE50E0, std::string_view("AwesomeWotlkLib.dll\0", 20), {}},
}};

// True when both runs are in place; a file too short to hold them is false.
bool loads_awesome_wotlk(std::string_view exe_bytes);

// The same test on a file; a read error gives false.
bool exe_loads_awesome_wotlk(const std::filesystem::path& exe);

}  // namespace hm
