// Which file a name holds now, to tell a file left in place from one written anew: its inode on
// Linux, its file index on Windows (file_identity_posix.cpp, file_identity_windows.cpp). 0 when
// the name holds no readable file. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>

namespace hm::test {

std::uint64_t file_identity(const std::filesystem::path& path);

}  // namespace hm::test
