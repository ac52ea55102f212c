// Reads a whole file into memory: config.json, state.json, Wow.exe. Any thread may call it.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace hm {

// The file's bytes; the error is the system's description (a folder is an error too).
Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace hm
