// The per-user bundle install: <root>/versions/<version>/… holds each installed build and
// <root>/current names the one that runs. On Linux root is ~/.local/share/hollowmere and
// `current` a symbolic link to versions/<version>; on Windows root is
// %LOCALAPPDATA%\Programs\Hollowmere and `current` a small text file holding the version's folder
// name (a user may make no links there), which the starter root\hollowmere-cli.exe reads to run
// that version, so a running program is never replaced. Only a program run from this layout
// updates itself; a package manager's install or a build tree does not match it. How `current`
// is kept is each system's (bundle_current_posix.cpp, bundle_current_windows.cpp). Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hm {

struct BundleLayout {
  std::filesystem::path root;
  std::string version;                     // the folder name under versions/ the program is in
  std::filesystem::path program_relative;  // the program's path inside its version folder

  [[nodiscard]] std::filesystem::path versions() const { return root / "versions"; }
  [[nodiscard]] std::filesystem::path current() const { return root / "current"; }
};

// The layout `program` (a resolved path, as self_path gives) runs from, when it is one: the
// program lies below <root>/versions/<version>/ and <root>/current is a symbolic link (Linux) or
// a plain file (Windows).
std::optional<BundleLayout> bundle_layout_of(const std::filesystem::path& program);

// The version folder `current` names: the last part of the link's target, or the marker file's
// one line; nothing when that is no version folder's name (base/file_names.hpp:
// is_version_folder_name) or `current` cannot be read.
std::optional<std::string> current_version(const BundleLayout& layout);

// The same program in the version `current` names (where a restart starts); nothing when
// `current` names no version.
std::optional<std::filesystem::path> current_program(const BundleLayout& layout);

// A new `current` naming versions/<version>, made beside it for one rename over it: the link
// ".current-<version>" (Linux) or the marker file "current.new" written through to the disk
// (Windows). Its path; the error (code disk) says what could not be made.
Result<std::filesystem::path> make_current(const BundleLayout& layout, std::string_view version);

}  // namespace hm
