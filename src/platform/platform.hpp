// Platform: every operating-system service the core needs that a test must control. The core
// reaches the OS through this interface only; src/platform/linux.cpp and windows.cpp are the
// real ones (system_platform.hpp), tests use tests/support/fake_platform.hpp. Implementations must
// be safe to call from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace hm {

using ProcessId = int;

class Platform {
 public:
  virtual ~Platform() = default;

  // The per-user folder that holds application settings (roaming application data).
  virtual Result<std::filesystem::path> settings_root() = 0;
  // The client folder used while the player has chosen none.
  virtual std::filesystem::path default_install_dir() = 0;
  // Bytes available to the player on the volume holding `path` (which must exist).
  virtual Result<std::uint64_t> free_space(const std::filesystem::path& path) = 0;
  // Starts the game executable detached, with `working_dir` as its working folder.
  virtual Result<void> start_game(const std::filesystem::path& exe,
                                  const std::filesystem::path& working_dir) = 0;
  // Opens an address in the default browser.
  virtual Result<void> open_browser(const std::string& url) = 0;
  // Shows the folder chooser and waits for the player's answer; nullopt when cancelled.
  virtual std::optional<std::filesystem::path> pick_folder(const std::string& title) = 0;
  // Whether a Vulkan 1.3 device is present (computed once per run; never fails, false when unsure).
  virtual bool vulkan_available() = 0;
  // The running program's own file (what a self-update replaces).
  virtual Result<std::filesystem::path> self_path() = 0;
  // Puts `replacement` in the place of `target` in one step; both on one file system.
  virtual Result<void> replace_file(const std::filesystem::path& target,
                                    const std::filesystem::path& replacement) = 0;
  // Asks the front end to start the program anew once it can (after a self-update).
  virtual void request_restart() = 0;
  // Starts `program` with `args` (after its name) as a child this process watches; the failure
  // text says why it could not start.
  virtual Result<ProcessId> start_program(const std::filesystem::path& program,
                                          const std::vector<std::string>& args) = 0;
  // Whether a program from start_program still runs (false once it has ended).
  virtual bool program_running(ProcessId process) = 0;
  // Asks a program from start_program to end, and stops watching it.
  virtual void stop_program(ProcessId process) = 0;
};

// Tells the front end that a restart was asked for; called on the asking thread.
using RestartHandler = std::function<void()>;

// Asks the player for a folder: the window's dialog or the terminal's prompt.
using FolderPicker = std::function<std::optional<std::filesystem::path>(const std::string& title)>;

}  // namespace hm
