// The fake platform's recording.
#include "support/fake_platform.hpp"

namespace hm::test {

FakePlatform::FakePlatform(std::filesystem::path root) : root_(std::move(root)) {}

Result<std::filesystem::path> FakePlatform::settings_root() {
  return root_ / "settings";
}

std::filesystem::path FakePlatform::default_install_dir() {
  return root_ / "Games" / "Hollowmere";
}

Result<std::uint64_t> FakePlatform::free_space(const std::filesystem::path& /*path*/) {
  return free_bytes;
}

Result<void> FakePlatform::start_game(const std::filesystem::path& exe,
                                      const std::filesystem::path& working_dir) {
  std::lock_guard lock(mutex_);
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

}  // namespace hm::test
