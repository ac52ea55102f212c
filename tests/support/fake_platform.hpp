// FakePlatform: the platform for tests. Folders point into a temporary folder, free space and the
// folder dialog's answer are set by the test, and every start and browser call is recorded.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace hm::test {

class FakePlatform final : public Platform {
 public:
  explicit FakePlatform(std::filesystem::path root);

  Result<std::filesystem::path> settings_root() override;
  std::filesystem::path default_install_dir() override;
  Result<std::uint64_t> free_space(const std::filesystem::path& path) override;
  Result<void> start_game(const std::filesystem::path& exe,
                          const std::filesystem::path& working_dir) override;
  Result<void> open_browser(const std::string& url) override;
  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  bool vulkan_available() override;
  Result<std::filesystem::path> self_path() override;
  Result<void> replace_file(const std::filesystem::path& target,
                            const std::filesystem::path& replacement) override;
  void request_restart() override;
  Result<ProcessId> start_program(const std::filesystem::path& program,
                                  const std::vector<std::string>& args) override;
  bool program_running(ProcessId process) override;
  void stop_program(ProcessId process) override;

  struct GameStart {
    std::filesystem::path exe;
    std::filesystem::path working_dir;
  };

  // What the test sets.
  std::uint64_t free_bytes = 1ULL << 40;
  std::optional<std::filesystem::path> picked_folder;
  bool vulkan = true;
  std::optional<std::string> start_error;    // start_game fails with this text when set
  std::optional<std::string> browser_error;  // open_browser fails with this text when set
  std::filesystem::path program;             // what self_path answers

  // What the core did (guarded: the core may call from several threads).
  std::vector<GameStart> game_starts() const;
  std::vector<std::string> opened_urls() const;
  std::vector<std::string> dialog_titles() const;
  bool restart_requested() const;

 private:
  std::filesystem::path root_;
  mutable std::mutex mutex_;
  std::vector<GameStart> starts_;
  std::vector<std::string> urls_;
  std::vector<std::string> titles_;
  bool restart_ = false;
};

}  // namespace hm::test
