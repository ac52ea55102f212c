// The per-user bundle install: <root>/versions/<version>/… holds each installed build and
// <root>/current is a symbolic link to the one that runs (root is ~/.local/share/hollowmere for
// a player). Only a program run from this layout updates itself; a package manager's install or
// a build tree does not match it. Pure path reading, any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hm {

struct BundleLayout {
  std::filesystem::path root;
  std::string version;                     // the folder name under versions/ the program is in
  std::filesystem::path program_relative;  // the program's path inside its version folder

  [[nodiscard]] std::filesystem::path versions() const { return root / "versions"; }
  [[nodiscard]] std::filesystem::path current() const { return root / "current"; }
  // The same program in the version `current` points at (where a restart starts).
  [[nodiscard]] std::filesystem::path current_program() const {
    return current() / program_relative;
  }
};

// The layout `program` (a resolved path, as self_path gives) runs from, when it is one: the
// program lies below <root>/versions/<version>/ and <root>/current is a symbolic link.
std::optional<BundleLayout> bundle_layout_of(const std::filesystem::path& program);

}  // namespace hm
