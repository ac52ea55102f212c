// The login writer: the rewrite of WTF\Config.wtf that play performs just before the game
// starts (account name, realm name, ticket carrier, realm address). Runs inside the play task.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace hm {

struct LoginSettings {
  std::string account_name;
  std::string realm_name;
  std::string realm_host;              // replaces the value of every realmList line
  std::optional<std::string> carrier;  // "KVQ-<ticket>-<expires>", written as accountList
};

// The error is the file's; play starts the game anyway, but without the promise of logging in by
// itself when the carrier did not reach the file.
Result<void> write_login_settings(const std::filesystem::path& client_dir,
                                  const LoginSettings& settings);

}  // namespace hm
