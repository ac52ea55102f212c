// The check pass of a download run: which manifest files are already in place. A file whose
// `verified` entry still matches its size, modification time and digest is trusted unread; any
// other present file of the right size is hashed. Called on the run's thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/events.hpp"
#include "app/result.hpp"
#include "client/local_state.hpp"
#include "client/manifest.hpp"

namespace hm {

struct CheckOutcome {
  std::vector<ManifestFile> fetch_list;  // in manifest order
  std::uint64_t verified_bytes = 0;      // sizes of the files found good
};

// Walks the manifest in order, updating `state.verified` (good files get their entry, files to
// fetch lose theirs). Fails with "PAUSED" when the pause flag is seen between files; `state`
// then holds what was found so far, for the caller to save.
Result<CheckOutcome> check_files(const std::filesystem::path& client_dir, const Manifest& manifest,
                                 LocalState& state, const std::atomic<bool>& pause, Events& events);

}  // namespace hm
