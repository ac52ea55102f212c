// The link-refusing file operations, on the system's own calls (base/system_files.hpp).
#include "base/safe_path.hpp"

#include <optional>
#include <vector>

#include "base/path_text.hpp"
#include "base/system_error.hpp"
#include "base/system_files.hpp"
#include "base/unicode.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

Error outside_error(const fs::path& root, const fs::path& path) {
  return {ErrorCode::kDisk, "путь «" + escape_control_characters(utf8_from_path(path)) +
                                "» ведёт за пределы папки «" +
                                escape_control_characters(utf8_from_path(root)) + "»"};
}

// The names from below `root` down to `path`; none when `path` is `root`, nullopt when it does
// not lie below it.
std::optional<std::vector<fs::path>> names_below(const fs::path& root, const fs::path& path) {
  // The comparison is on the text of the paths alone, so the disk is not read and links are not
  // resolved. For root /g, /g/a/b gives a and b, while /h gives ../h and is refused at its "..".
  // So is /g/a/../b, although it ends up below the root. An empty result means the two cannot be
  // related, such as an absolute path and a relative one.
  const fs::path relative = path.lexically_relative(root);
  if (relative.empty()) {
    return std::nullopt;
  }
  std::vector<fs::path> names;
  for (const auto& name : relative) {
    if (name == "..") {
      return std::nullopt;
    }
    // Equal paths compare as ".", and a trailing separator yields an empty name; neither is a step
    // down.
    if (!name.empty() && name != ".") {
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace

Result<void> check_no_links(const fs::path& root, const fs::path& path) {
  auto names = names_below(root, path);
  if (!names) {
    return fail(outside_error(root, path));
  }
  // The root is the starting point and is not itself tested, so it may be a link.
  fs::path walked = root;
  for (const auto& name : *names) {
    walked /= name;
    // Going from the top down matters: the system follows links in the folders above a name, so
    // those must have passed before it is looked at.
    if (is_link(walked)) {
      return fail(link_refusal(walked));
    }
    std::error_code error;
    if (!fs::exists(fs::symlink_status(walked, error))) {
      return ok();  // nothing exists below a missing name
    }
  }
  return ok();
}

Result<void> create_folders(const fs::path& root, const fs::path& folder) {
  auto names = names_below(root, folder);
  if (!names) {
    return fail(outside_error(root, folder));
  }
  std::error_code made;
  fs::create_directories(root, made);  // above the root, links are the player's choice
  if (made) {
    return fail(ErrorCode::kDisk, system_error_text(made));
  }
  auto walk = FolderWalk::start(root);
  if (!walk) {
    return fail(walk.error());
  }
  for (const auto& name : *names) {
    if (auto entered = walk->enter(name); !entered) {
      return entered;
    }
  }
  return ok();
}

Result<void> remove_tree(const fs::path& root, const fs::path& path) {
  // An empty list means `path` is the root itself, which must not be deleted.
  if (auto names = names_below(root, path); !names || names->empty()) {
    return fail(outside_error(root, path));
  }
  // The check stops at the parent because a link at `path` is to be removed, not refused.
  if (auto checked = check_no_links(root, path.parent_path()); !checked) {
    return checked;
  }
  return remove_all_no_follow(path);
}

Result<FilePtr> open_file_no_follow(const fs::path& path, FileOpening how) {
  const FileAccess access = how == FileOpening::kAppend    ? FileAccess::kAppend
                            : how == FileOpening::kReplace ? FileAccess::kReplace
                                                           : FileAccess::kRead;
  // Only the last name is guarded here; links in the folders above it need check_no_links first.
  auto file = SystemFile::open(path, access, AtName::kRefuseLink);
  if (!file) {
    return fail(file.error());
  }
  return std::move(*file).into_stdio(access);
}

}  // namespace hm
