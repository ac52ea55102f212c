// The Linux platform: XDG settings folder, ~/Games/Hollowmere, statvfs, xdg-open, Wine, libvulkan.
#pragma once

#include "platform/system_platform.hpp"

namespace hm {

class LinuxPlatform final : public SystemPlatform {
 public:
  explicit LinuxPlatform(FolderPicker picker, RestartHandler on_restart = {})
      : SystemPlatform(std::move(picker), std::move(on_restart)) {}

  Result<std::filesystem::path> settings_root() override;
  std::filesystem::path default_install_dir() override;
  Result<std::uint64_t> free_space(const std::filesystem::path& path) override;
  Result<void> start_game(const std::filesystem::path& exe,
                          const std::filesystem::path& working_dir) override;
  Result<void> open_browser(const std::string& url) override;
  Result<std::filesystem::path> self_path() override;
  Result<ProcessId> start_program(const std::filesystem::path& program,
                                  const std::vector<std::string>& args) override;
  bool program_running(ProcessId process) override;
  void stop_program(ProcessId process) override;

  // Replaces this process by a new run of its program with `argv` (from a bundle install, the
  // version its `current` link names); returns only on failure.
  Result<void> restart_now(char** argv);
};

}  // namespace hm
