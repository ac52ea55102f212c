// Plain file writes for the trees the realm generates (sample client, demo realm): the parent
// folders are made first and the file is replaced whole. Not atomic: these are new folders that
// nothing reads yet. One thread per file.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

#include "base/result.hpp"

namespace hm::realm {

// Opens `path` for writing and lets `fill` write the content; the error names the path.
hm::Result<void> write_stream(const std::filesystem::path& path,
                              const std::function<void(std::ostream&)>& fill);

// The file holds exactly `bytes`.
hm::Result<void> write_plain(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hm::realm
