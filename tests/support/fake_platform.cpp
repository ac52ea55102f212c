// The fake platform's recording.
#include "support/fake_platform.hpp"

namespace hm::test {

FakePlatform::FakePlatform(std::filesystem::path root) : root_(std::move(root)) {}

// Only names the folder. Nothing here creates it, so code that writes settings below it must be
// ready for it to be absent.
Result<std::filesystem::path> FakePlatform::settings_root() {
  return root_ / "settings";
}

std::filesystem::path FakePlatform::default_install_dir() {
  return root_ / "Games" / "Hollowmere";
}

// The path is ignored, so one free_bytes value answers for every folder and disk asked about.
Result<std::uint64_t> FakePlatform::free_space(const std::filesystem::path& /*path*/) {
  return free_bytes;
}

Result<void> FakePlatform::start_game(const std::filesystem::path& exe,
                                      const std::filesystem::path& working_dir) {
  std::lock_guard lock(mutex_);
  // Recorded before start_error is looked at, so a refused start also appears in game_starts().
  starts_.push_back({exe, working_dir});
  if (start_error) {
    return fail(*start_error);
  }
  return ok();
}

Result<void> FakePlatform::open_browser(const std::string& url) {
  std::lock_guard lock(mutex_);
  urls_.push_back(url);
  if (browser_error) {
    return fail(*browser_error);
  }
  return ok();
}

std::optional<std::filesystem::path> FakePlatform::pick_folder(const std::string& title) {
  std::lock_guard lock(mutex_);
  titles_.push_back(title);
  return picked_folder;
}

bool FakePlatform::vulkan_available() {
  return vulkan;
}

// Returns a copy made under the lock, so a test can walk the list while other threads still add
// starts.
std::vector<FakePlatform::GameStart> FakePlatform::game_starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

std::vector<std::string> FakePlatform::opened_urls() const {
  std::lock_guard lock(mutex_);
  return urls_;
}

std::vector<std::string> FakePlatform::dialog_titles() const {
  std::lock_guard lock(mutex_);
  return titles_;
}

Result<std::filesystem::path> FakePlatform::self_path() {
  return program;
}

Result<void> FakePlatform::replace_file(const std::filesystem::path& target,
                                        const std::filesystem::path& replacement) {
  // The error_code form of rename turns a failure into a kDisk result instead of an exception. The
  // rename is real: on success the replacement is gone from its old path and the target has its
  // content.
  std::error_code error;
  std::filesystem::rename(replacement, target, error);
  if (error) {
    return fail(ErrorCode::kDisk, error.message());
  }
  return ok();
}

void FakePlatform::request_restart() {
  std::lock_guard lock(mutex_);
  restart_ = true;
}

// Fails for every program and records nothing. No process therefore exists to ask about, which is
// why program_running() answers false and stop_program() does nothing.
Result<ProcessId> FakePlatform::start_program(const std::filesystem::path& /*program*/,
                                              const std::vector<std::string>& /*args*/) {
  return fail("tests start no programs through the fake platform");
}

bool FakePlatform::program_running(ProcessId /*process*/) {
  return false;
}

void FakePlatform::stop_program(ProcessId /*process*/) {}

bool FakePlatform::restart_requested() const {
  std::lock_guard lock(mutex_);
  return restart_;
}

}  // namespace hm::test
