// The check pass of a download run: which manifest files are already in place. A file whose
// `verified` entry still matches its size, modification time and digest is trusted unread; any
// other present file of the right size is hashed, on every core. Called on the run's thread only;
// `events` then also hears from the hashing threads, at most once per `kProgressInterval`.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/result.hpp"
#include "client/manifest.hpp"
#include "core/event_throttle.hpp"
#include "core/events.hpp"
#include "wow/local_state.hpp"

namespace hm {

// The download's `progress` events, the check pass's among them, go out at most once per this.
inline constexpr std::chrono::milliseconds kProgressInterval{500};

struct CheckOutcome {
  std::vector<ManifestFile> fetch_list;  // in manifest order
  std::uint64_t verified_bytes = 0;      // sizes of the files found good
};

// What the check found about `verified` entries: good files hashed now, and files to fetch that
// had an entry. The caller records it with apply().
struct VerifiedChanges {
  std::vector<std::pair<std::string, VerifiedFile>> found;
  std::vector<std::string> dropped;

  void apply(LocalState& state) const;
  [[nodiscard]] bool empty() const { return found.empty() && dropped.empty(); }
};

// Walks the manifest against the record `known`, noting in `changes` what it finds; the files
// to hash go largest first. Fails with "PAUSED" when `cancel` is seen between files; `changes`
// then holds the files found good so far, for the caller to record.
Result<CheckOutcome> check_files(const std::filesystem::path& client_dir, const Manifest& manifest,
                                 const LocalState& known, VerifiedChanges& changes,
                                 const std::atomic<bool>& cancel, Events& events,
                                 const SteadyNow& now = &std::chrono::steady_clock::now);

}  // namespace hm
