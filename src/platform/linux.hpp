// The Linux platform: XDG settings folder, ~/Games/Hollowmere, statvfs, xdg-open, Wine, libvulkan.
#pragma once

#include <atomic>

#include "platform/platform.hpp"

namespace hm {

class LinuxPlatform final : public Platform {
 public:
  // `on_restart` is how the front end learns of a restart request (none: the request is kept
  // for restart_requested() only).
  explicit LinuxPlatform(FolderPicker picker, RestartHandler on_restart = {})
      : picker_(std::move(picker)), on_restart_(std::move(on_restart)) {}

  Result<std::filesystem::path> settings_root() override;
  std::filesystem::path default_install_dir() override;
  Result<std::uint64_t> free_space(const std::filesystem::path& path) override;
  Result<void> start_game(const std::filesystem::path& exe,
                          const std::filesystem::path& working_dir) override;
  Result<void> open_browser(const std::string& url) override;
  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  // A Vulkan 1.3 device through libvulkan.so.1: probed once per process (vulkan_probe.hpp), the
  // first callers waiting at most kVulkanWait; no answer by then is false for the whole run.
  bool vulkan_available() override;
  Result<std::filesystem::path> self_path() override;
  Result<void> replace_file(const std::filesystem::path& target,
                            const std::filesystem::path& replacement) override;
  void request_restart() override;
  Result<ProcessId> start_program(const std::filesystem::path& program,
                                  const std::vector<std::string>& args) override;
  bool program_running(ProcessId process) override;
  void stop_program(ProcessId process) override;

  [[nodiscard]] bool restart_requested() const { return restart_requested_.load(); }
  // Replaces this process by a new run of its program with `argv` (from a bundle install, the
  // version its `current` link names); returns only on failure.
  Result<void> restart_now(char** argv);

 private:
  FolderPicker picker_;
  RestartHandler on_restart_;
  std::atomic<bool> restart_requested_{false};
};

}  // namespace hm
