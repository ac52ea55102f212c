// What the Linux and the Windows platforms share: the folder dialog and the restart handler the
// front end hands in, the Vulkan answer of the process, and replacing a file by a rename.
#pragma once

#include <atomic>
#include <memory>

#include "platform/platform.hpp"

namespace hm {

class SystemPlatform : public Platform {
 public:
  // `on_restart` is how the front end learns of a restart request (none: the request is kept
  // for restart_requested() only).
  explicit SystemPlatform(FolderPicker picker, RestartHandler on_restart = {})
      : picker_(std::move(picker)), on_restart_(std::move(on_restart)) {}

  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  // A Vulkan 1.3 device through the system's loader: probed once per process (vulkan_probe.hpp),
  // the first callers waiting at most kVulkanWait; no answer by then is false for the whole run.
  bool vulkan_available() override;
  // One rename, written through to the disk (base/system_files.hpp: rename_over).
  Result<void> replace_file(const std::filesystem::path& target,
                            const std::filesystem::path& replacement) override;
  void request_restart() override;

  [[nodiscard]] bool restart_requested() const { return restart_requested_.load(); }

 private:
  FolderPicker picker_;
  RestartHandler on_restart_;
  std::atomic<bool> restart_requested_{false};
};

// The platform of the system the program is built for: a LinuxPlatform from linux.cpp, a
// WindowsPlatform from windows.cpp.
std::unique_ptr<SystemPlatform> make_system_platform(FolderPicker picker,
                                                     RestartHandler on_restart = {});

}  // namespace hm
