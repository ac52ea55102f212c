// Finds the bundle layout by walking up from the program to a folder named "versions".
#include "platform/bundle_layout.hpp"

#include "base/path_text.hpp"

namespace hm {

std::optional<BundleLayout> bundle_layout_of(const std::filesystem::path& program) {
  std::filesystem::path relative = program.filename();
  for (auto folder = program.parent_path(); folder.has_relative_path();
       folder = folder.parent_path()) {
    const auto versions = folder.parent_path();
    if (versions.filename() == "versions") {
      BundleLayout layout{versions.parent_path(), utf8_from_path(folder.filename()), relative};
      std::error_code error;
      if (std::filesystem::is_symlink(layout.current(), error)) {
        return layout;
      }
      return std::nullopt;
    }
    relative = folder.filename() / relative;
  }
  return std::nullopt;
}

}  // namespace hm
