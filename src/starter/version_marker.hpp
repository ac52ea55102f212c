// The marker of a per-user Windows install: root\current holds the name of the version folder
// that runs (one line of dotted numbers). Read by the starter on its own thread.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace hm::starter {

// The version folder's name that `marker` holds, with an optional line end after it; the error is
// the player's sentence naming the file.
Result<std::string> read_version_marker(const std::filesystem::path& marker);

}  // namespace hm::starter
