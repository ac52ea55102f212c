// play: makes the client ready for the realm and starts the game. One asynchronous task per
// call; it takes the settings lock only for its snapshot and never holds the job slot itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "core/context.hpp"

namespace hm {

// The settings as play found them at its start; every step works on this copy.
struct PlaySnapshot {
  std::filesystem::path client_dir;
  bool own_client = false;
  std::optional<std::string> username;
  std::optional<std::string> token;
};

// Runs every step with `login_patch` as the archive to place (the embedded one in the command;
// empty means none). True when a ticket carrier was written, so the game will log in by itself.
// Fails only for an unusable client or a failed start.
Result<bool> play(Context& context, std::string_view login_patch);

}  // namespace hm
