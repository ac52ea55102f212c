// The Windows platform: the roaming application-data folder, C:\Games\Hollowmere,
// GetDiskFreeSpaceExW, Wow.exe and explorer.exe started with CreateProcessW, vulkan-1.dll.
#pragma once

#include <map>
#include <mutex>

#include "platform/system_platform.hpp"

struct _GUID;

namespace hm {

// The folder a KNOWNFOLDERID names for this user (SHGetKnownFolderPath); the error text is the
// system's cause.
Result<std::filesystem::path> known_folder(const _GUID& id);

class WindowsPlatform final : public SystemPlatform {
 public:
  explicit WindowsPlatform(FolderPicker picker, RestartHandler on_restart = {})
      : SystemPlatform(std::move(picker), std::move(on_restart)) {}
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;
  ~WindowsPlatform() override;

  // FOLDERID_RoamingAppData.
  Result<std::filesystem::path> settings_root() override;
  std::filesystem::path default_install_dir() override;
  Result<std::uint64_t> free_space(const std::filesystem::path& path) override;
  // Wow.exe itself, in a process group of its own (a Ctrl-C in the terminal does not reach it).
  Result<void> start_game(const std::filesystem::path& exe,
                          const std::filesystem::path& working_dir) override;
  // "explorer.exe" from the Windows folder with the address, which opens the default browser.
  Result<void> open_browser(const std::string& url) override;
  Result<std::filesystem::path> self_path() override;
  Result<ProcessId> start_program(const std::filesystem::path& program,
                                  const std::vector<std::string>& args) override;
  bool program_running(ProcessId process) override;
  // Windows has no polite request to end for any program: this one is terminated.
  void stop_program(ProcessId process) override;

  // Starts a new run of this program with `args` (after its name), from a per-user install the
  // version its `current` marker names, and leaves it running on its own; this process then ends.
  Result<void> restart_now(const std::vector<std::string>& args);

 private:
  std::mutex mutex_;
  std::map<ProcessId, void*> children_;  // the process handles of start_program's programs
};

}  // namespace hm
