// The free-space test a download makes before it fetches anything (the client's download run and
// an improvement's install alike): the files to write plus 512 MiB of headroom must fit on the
// client's volume. Called on the download's thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.hpp"
#include "platform/platform.hpp"

namespace hm {

inline constexpr std::uint64_t kFreeSpaceHeadroom = 536'870'912;

// Bytes as decimal gigabytes with one decimal, rounded up: 16'200'000'001 gives "16.3".
std::string gigabytes_text(std::uint64_t bytes);

// Nothing to fetch, or a failed query, passes; too little space fails with the player's text,
// which names what is free and how much more has to be freed (the files and the headroom beyond
// what is free).
Result<void> check_free_space(Platform& platform, const std::filesystem::path& client_dir,
                              std::uint64_t needed);

}  // namespace hm
