// Writes the login patch archive with StormLib: MPQ format version 1 (the 32-byte header),
// 4096-byte sectors, a 16-entry hash table, zlib-compressed sectors, an unencrypted (listfile)
// and no (attributes). The build tool's only thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace hm::loginpatch {

struct ArchivedFile {
  std::string name;  // with backslashes, as the game names it
  std::string bytes;
};

// Replaces `path` with a new archive holding `files`; the error names the failing step.
Result<void> write_archive(const std::filesystem::path& path,
                           const std::vector<ArchivedFile>& files);

}  // namespace hm::loginpatch
