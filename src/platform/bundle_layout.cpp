// Finds the bundle layout by walking up from the program to a folder named "versions"; what
// `current` names is read by each system's half (bundle_current.hpp).
#include "platform/bundle_layout.hpp"

#include "base/file_names.hpp"
#include "base/path_text.hpp"
#include "platform/bundle_current.hpp"

namespace hm {

std::optional<BundleLayout> bundle_layout_of(const std::filesystem::path& program) {
  std::filesystem::path relative = program.filename();
  for (auto folder = program.parent_path(); folder.has_relative_path();
       folder = folder.parent_path()) {
    const auto versions = folder.parent_path();
    if (versions.filename() == "versions") {
      BundleLayout layout{versions.parent_path(), utf8_from_path(folder.filename()), relative};
      if (is_current_of_a_bundle(layout.current())) {
        return layout;
      }
      return std::nullopt;
    }
    relative = folder.filename() / relative;
  }
  return std::nullopt;
}

std::optional<std::string> current_version(const BundleLayout& layout) {
  auto named = version_named_by_current(layout.current());
  if (!named || !is_version_folder_name(*named)) {
    return std::nullopt;
  }
  return named;
}

std::optional<std::filesystem::path> current_program(const BundleLayout& layout) {
  auto version = current_version(layout);
  if (!version) {
    return std::nullopt;
  }
  return layout.versions() / path_from_utf8(*version) / layout.program_relative;
}

}  // namespace hm
