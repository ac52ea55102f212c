// Link-aware file operations inside the client folder.
#include "extras/client_tree.hpp"

#include <algorithm>

#include "base/path_text.hpp"
#include "base/safe_path.hpp"
#include "base/system_error.hpp"

namespace hm {

namespace fs = std::filesystem;

// The result comes from the text of the two paths alone: the disk is not asked, links are not
// resolved and the file need not exist.
std::string client_relative_text(const fs::path& client, const fs::path& path) {
  std::string text = utf8_from_path(path.lexically_relative(client));
  std::ranges::replace(text, '/', '\\');
  return text;
}

void remove_in_client(const fs::path& client, const fs::path& path) {
  static_cast<void>(remove_tree(client, path));
}

Result<void> move_into_client(const fs::path& client, const fs::path& from, const fs::path& to) {
  // Rename does not make missing folders, so those above `to` must exist first.
  if (auto ready = create_folders(client, to.parent_path()); !ready) {
    return ready;
  }
  std::error_code error;
  // A folder moves whole, but one that still has files at `to` makes the rename fail, so an old
  // version must be removed beforehand.
  fs::rename(from, to, error);
  if (error) {
    return fail(ErrorCode::kDisk, system_error_text(error));
  }
  return ok();
}

Result<void> copy_into_client(const fs::path& client, const fs::path& from, const fs::path& to) {
  if (auto ready = create_folders(client, to.parent_path()); !ready) {
    return ready;
  }
  std::error_code error;
  fs::remove(to, error);  // a link at the target is replaced, not written through
  // This call sets `error` anew, so only the copy's outcome counts.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) {
    return fail(ErrorCode::kDisk, system_error_text(error));
  }
  return ok();
}

}  // namespace hm
