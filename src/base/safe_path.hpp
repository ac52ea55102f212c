// Where the launcher may write, move or delete: the file operations that never go through a
// symbolic link below a folder the launcher owns or edits (the client folder, the launcher's
// install folder). A link there could carry a write or a removal anywhere; the operations refuse
// it instead. The folder itself may be a link: that is where the player chose to put it. The
// names from the server that lead there pass base/file_names first. Any thread.
// How the system tells and refuses a link is base/system_files.hpp's; these are written once.
#pragma once

#include <filesystem>

#include "base/result.hpp"
#include "base/system_files.hpp"

namespace hm {

// The errors below have the code disk and a clause for the caller's sentence (no final stop): a
// link names the path, e.g. "«/home/p/Games/Hollowmere/WTF» — символическая ссылка, а через
// ссылки лаунчер ничего не пишет и не удаляет"; other failures are the system's description.

// `path` lies below `root` and no existing folder or file from below `root` down to `path`
// itself is a link.
Result<void> check_no_links(const std::filesystem::path& root, const std::filesystem::path& path);

// Creates `folder` below `root` and the missing folders above it, one at a time, each opened
// without following a link before anything is made inside it: a link on the way is refused and
// nothing is created past it. A missing `root` is made first, as any folder the player names.
Result<void> create_folders(const std::filesystem::path& root, const std::filesystem::path& folder);

// Deletes the file, link or folder tree at `path` below `root` (nothing there is fine), once no
// folder between them is a link. A link at `path` or inside the tree is removed itself, never
// what it names.
Result<void> remove_tree(const std::filesystem::path& root, const std::filesystem::path& path);

enum class FileOpening {
  kRead,     // an existing file, for reading
  kAppend,   // created when missing, written at its end
  kReplace,  // created when missing, emptied when there
};

// Opens the file at `path` in binary mode unless `path` itself is a link (refused).
Result<FilePtr> open_file_no_follow(const std::filesystem::path& path, FileOpening how);

}  // namespace hm
