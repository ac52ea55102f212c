// The Linux platform: XDG settings folder, ~/Games/Hollowmere, statvfs, xdg-open, Wine, libvulkan.
#pragma once

#include "platform/platform.hpp"

namespace hm {

class LinuxPlatform final : public Platform {
 public:
  explicit LinuxPlatform(FolderPicker picker) : picker_(std::move(picker)) {}

  Result<std::filesystem::path> settings_root() override;
  std::filesystem::path default_install_dir() override;
  Result<std::uint64_t> free_space(const std::filesystem::path& path) override;
  Result<void> start_game(const std::filesystem::path& exe,
                          const std::filesystem::path& working_dir) override;
  Result<void> open_browser(const std::string& url) override;
  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  bool vulkan_available() override;

 private:
  FolderPicker picker_;
};

}  // namespace hm
