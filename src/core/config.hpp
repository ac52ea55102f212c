// The player's settings (config.json) and the path rules every part of the core shares.
// Pure functions; callers pass copies taken under AppState's lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace hm {

class Platform;

struct Config {
  std::optional<std::string> token;
  std::optional<std::string> username;
  std::optional<std::string> install_dir;
  bool own_client = false;

  bool operator==(const Config&) const = default;
};

// config.json's exact text: two-space pretty print, fixed member order, no trailing newline.
std::string serialize_config(const Config& config);
// Any fault (not JSON, wrong type, repeated member, trailing text) gives the defaults.
Config parse_config(std::string_view text);

// The settings file path; creates the identifier folder (0700) when it is missing.
Result<std::filesystem::path> config_path(Platform& platform);
// The longest config.json that is read: the file holds four short members (under 1 KiB even with
// a long folder path), so 64 KiB is far above any real one and keeps a runaway file from taking
// the process's memory.
inline constexpr std::uint64_t kMaxConfigBytes = 64 << 10;
// Never fails: every fault, a file longer than kMaxConfigBytes included, gives the default
// settings.
Config load_config(Platform& platform);
// Replaces the file atomically (0600); the error (disk) is «Не удалось сохранить настройки: »
// and the system's description.
Result<void> save_config(Platform& platform, const Config& config);

// The client folder: the chosen one, else the platform's default.
std::filesystem::path client_dir(Platform& platform, const Config& config);
std::filesystem::path hidden_dir(const std::filesystem::path& client);
std::filesystem::path state_path(const std::filesystem::path& client);
std::filesystem::path extra_work_dir(const std::filesystem::path& client, std::string_view id);

}  // namespace hm
