// Replaces a file whole and atomically: the bytes go to a temporary file in the same folder,
// are flushed to disk, and the temporary is renamed over the target. A crash leaves the old
// file or the new one, never half of one. Used for config.json, state.json and Config.wtf.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.hpp"

namespace hm {

// `mode` sets the new file's permission bits (e.g. 0600 for a file holding a secret); without it
// the file gets the usual 0666 less the umask. The error (code disk) is the system's description,
// for the caller to put in its own sentence.
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   std::optional<unsigned> mode = std::nullopt);

}  // namespace hm
