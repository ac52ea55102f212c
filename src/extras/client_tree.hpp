// Where improvement files may be written, moved or deleted: inside the client folder only, never
// through a symbolic link found on the way (a folder inside the client that links out would
// otherwise carry a write or a removal outside it); the rule itself is base/safe_path's.
// Any thread.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace hm {

// The path relative to the client folder with '\' between components, as the player knows it
// (Interface\AddOns\Clock).
std::string client_relative_text(const std::filesystem::path& client,
                                 const std::filesystem::path& path);

// Deletes the file, link or folder tree at `path` when it is inside the client; never follows a
// link. Errors are ignored.
void remove_in_client(const std::filesystem::path& client, const std::filesystem::path& path);

// Puts `from` in the place of `to` (replacing a file or link there), creating the folders above
// `to`. The error (disk) is the file system's description; a target that leaves the client folder
// or lies behind a link is refused before any folder is made.
Result<void> move_into_client(const std::filesystem::path& client,
                              const std::filesystem::path& from, const std::filesystem::path& to);

// Copies `from` to `to`, replacing a file or link there.
Result<void> copy_into_client(const std::filesystem::path& client,
                              const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace hm
