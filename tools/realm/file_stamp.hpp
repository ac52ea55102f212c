// What tells a running server that `hollowmere-realm fault` or `revoke` replaced one of its
// control files: the file's inode, size and modification time together (a modification time
// alone can repeat within one clock tick). Any thread.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <tuple>

namespace hm::realm {

using FileStamp = std::tuple<ino_t, off_t, long, long>;

// Nothing when the file does not exist.
inline std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return FileStamp{info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

}  // namespace hm::realm
