// realmlist.wtf: the one line that points the game at the realm. Written by play into every
// locale folder and by the download engine where the manifest names it. Any thread.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace hm {

// Replaces the file with "set realmlist <host>\r\n"; the error is the system's description.
Result<void> write_realmlist(const std::filesystem::path& path, std::string_view realm_host);

}  // namespace hm
