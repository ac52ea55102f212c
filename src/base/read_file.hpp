// Reads a whole file into memory: config.json, state.json, Config.wtf, Wow.exe. Any thread may
// call it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace hm {

// The file's bytes; the error is the system's description (a folder is an error too). A file
// longer than `max_bytes` is an error as well, found without reading more than that, so that a
// runaway file cannot take the process's memory (code disk, "larger than N bytes").
Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes);

}  // namespace hm
