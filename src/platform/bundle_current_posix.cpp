// `current` on Linux: the symbolic link versions/<version>, replaced by a new link renamed over
// it (readers see the old link or the new one).
#include "base/path_text.hpp"
#include "base/system_error.hpp"
#include "platform/bundle_current.hpp"
#include "platform/bundle_layout.hpp"

namespace hm {

namespace fs = std::filesystem;

bool is_current_of_a_bundle(const fs::path& current) {
  std::error_code error;
  return fs::is_symlink(current, error);
}

std::optional<std::string> version_named_by_current(const fs::path& current) {
  std::error_code error;
  const fs::path target = fs::read_symlink(current, error);
  if (error) {
    return std::nullopt;
  }
  return utf8_from_path(target.filename());
}

Result<fs::path> make_current(const BundleLayout& layout, std::string_view version) {
  const std::string name(version);
  const fs::path link = layout.root / path_from_utf8(".current-" + name);
  std::error_code error;
  fs::remove(link, error);
  fs::create_directory_symlink(fs::path("versions") / path_from_utf8(name), link, error);
  if (error) {
    return fail(ErrorCode::kDisk, "не удалось создать ссылку " + utf8_from_path(link) + ": " +
                                      system_error_text(error));
  }
  return link;
}

}  // namespace hm
