// A small deterministic stand-in for the game client: a Wow.exe carrying the 3.3.5.12340 version
// block and (unless asked otherwise) the interface-patch and AwesomeWotlkLib.dll loader bytes, a
// ruRU locale folder, a few large data archives and a couple of hundred small files. Same
// arguments, same bytes. One thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace hm::realm {

// Where the VS_FIXEDFILEINFO block (signature 0xFEEF04BD) starts in the sample Wow.exe.
inline constexpr std::uint64_t kExeVersionOffset = 0x3F0028;
inline constexpr std::uint64_t kExeSize = 0x420000;

// Writes the sample client into `dir` (created if needed), its files adding up to about
// `size_bytes` (never less than Wow.exe alone). `patched` chooses, at each place of
// hm::kInterfacePatch, the patched bytes or the stock ones. `program`, when given, is a real
// Windows program (without a version resource of its own, which the launcher would read first)
// that Wow.exe begins with, so that starting the game starts it: a program loader reads only the
// program's own sections, and they must end before the first byte the sample sets (a longer
// program is refused).
hm::Result<void> write_sample_client(const std::filesystem::path& dir, std::uint64_t size_bytes,
                                     bool patched = true, std::string_view program = {});

}  // namespace hm::realm
