// Small synthetic clients for the client-folder tests: a Wow.exe carrying a version block and
// the locale folders a test asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "wow/inspect.hpp"

namespace hm::test {

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
}

inline void append_u32(std::string& bytes, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) {
    bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  }
}

// Some bytes, then a fixed file-information block opening with 0xFEEF04BD for `version`.
inline std::string wow_exe_bytes(FileVersion version) {
  std::string bytes = "MZ\x90" + std::string(61, '\0');
  append_u32(bytes, 0xFEEF04BD);
  append_u32(bytes, 0x00010000);  // structure version
  append_u32(bytes, (std::uint32_t{version[0]} << 16) | version[1]);
  append_u32(bytes, (std::uint32_t{version[2]} << 16) | version[3]);
  bytes += std::string(32, '\0');
  return bytes;
}

inline constexpr FileVersion kAcceptedVersion{3, 3, 5, 12340};

// A client the realm accepts in `folder`, with the given locale folders under Data.
inline void write_client(const std::filesystem::path& folder,
                         std::initializer_list<std::string_view> locales = {"ruRU"}) {
  std::filesystem::create_directories(folder / "Data");
  for (auto locale : locales) {
    std::filesystem::create_directories(folder / "Data" / locale);
  }
  write_bytes(folder / "Wow.exe", wow_exe_bytes(kAcceptedVersion));
}

}  // namespace hm::test
