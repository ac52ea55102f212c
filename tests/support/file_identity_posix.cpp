// The file's inode.
#include <sys/stat.h>

#include "support/file_identity.hpp"

namespace hm::test {

// Asks stat, which follows symbolic links, and turns any failure into 0.
std::uint64_t file_identity(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
}

}  // namespace hm::test
