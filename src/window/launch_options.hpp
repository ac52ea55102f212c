// The window program's arguments, the same on Linux and Windows, and what automation mode lets a
// development build's tests stand in for: the folder dialog's answer and the updater key. Main
// thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "core/realm_config.hpp"

namespace hm::window {

struct LaunchOptions {
  // Driven by tests: WebKitWebDriver on Linux; on Windows failures go to stderr, not a box.
  bool automation = false;
};

// `args` are the arguments after the program's name.
Result<LaunchOptions> parse_launch_options(const std::vector<std::string>& args);

// The folder the tests answer the folder dialog with (empty means "cancelled"). Read only by a
// development build in automation mode, so the player's environment never changes what pick_dir
// does.
std::optional<std::filesystem::path> scripted_folder(const LaunchOptions& options);

// The tests sign their builds with throwaway keys; in automation mode a development build takes
// theirs.
void apply_test_updater_key(const LaunchOptions& options, RealmConfig& realm);

}  // namespace hm::window
