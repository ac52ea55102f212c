// Staging and the switch. Every step before the final rename of `current` can fail without
// changing what runs; leftovers of a failed attempt are removed by the next one.
#include "update/bundle_install.hpp"

#include <vector>

#include "base/path_text.hpp"
#include "base/system_error.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

Error disk_error(std::string_view what, const fs::path& path, const std::error_code& error) {
  return {ErrorCode::kDisk, "не удалось " + std::string(what) + " " + utf8_from_path(path) + ": " +
                                system_error_text(error)};
}

// The folder that holds the version's files: the staging folder when the program is right
// there, else the package's one top folder.
fs::path content_root(const fs::path& staging, const fs::path& program) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(staging / program, error))) {
    return staging;
  }
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(staging, error)) {
    entries.push_back(entry);
  }
  if (entries.size() == 1 && entries.front().is_directory() && !entries.front().is_symlink()) {
    return entries.front().path();
  }
  return staging;
}

Result<void> fresh_folder(const fs::path& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  if (!error) {
    fs::create_directories(folder, error);
  }
  return error ? fail(disk_error("создать", folder, error)) : ok();
}

Result<void> stage(const BundleLayout& layout, const fs::path& package, const fs::path& staging,
                   const fs::path& installed, const UnpackLimits& limits) {
  if (auto made = fresh_folder(staging); !made) {
    return made;
  }
  if (auto unpacked = unpack_tar_gz(package, staging, limits); !unpacked) {
    return unpacked;
  }
  const fs::path root = content_root(staging, layout.program_relative);
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(root / layout.program_relative, error))) {
    return fail(ErrorCode::kFailed,
                "в пакете нет программы " + utf8_from_path(layout.program_relative) + ".");
  }
  fs::remove_all(installed, error);
  fs::create_directories(installed.parent_path(), error);
  fs::rename(root, installed, error);
  return error ? fail(disk_error("переместить", installed, error)) : ok();
}

}  // namespace

Result<void> install_bundle(Platform& platform, const BundleLayout& layout, const fs::path& package,
                            std::string_view version, const UnpackLimits& limits) {
  const std::string name(version);
  if (name == layout.version) {
    return fail(ErrorCode::kConflict, "версия " + name + " уже запущена.");
  }
  const fs::path staging = layout.root / path_from_utf8(".staging-" + name);
  const fs::path installed = layout.versions() / path_from_utf8(name);
  auto staged = stage(layout, package, staging, installed, limits);
  std::error_code error;
  fs::remove_all(staging, error);
  if (!staged) {
    return staged;
  }
  return switch_current(platform, layout, name);
}

Result<void> switch_current(Platform& platform, const BundleLayout& layout,
                            std::string_view version) {
  // A new link under a temporary name renamed over `current`.
  const std::string name(version);
  const fs::path link = layout.root / path_from_utf8(".current-" + name);
  std::error_code error;
  fs::remove(link, error);
  fs::create_directory_symlink(fs::path("versions") / path_from_utf8(name), link, error);
  if (error) {
    return fail(disk_error("создать ссылку", link, error));
  }
  return platform.replace_file(layout.current(), link);
}

}  // namespace hm
