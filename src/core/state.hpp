// AppState: the one record all commands share for the whole run: the settings behind a lock, the
// job slot, and the pace every file transfer of the process shares. Any thread may use it; hold
// the settings lock only to copy or change.
#pragma once

#include <mutex>
#include <string_view>

#include "core/config.hpp"
#include "core/job_slot.hpp"
#include "core/pacer.hpp"

namespace hm {

struct AppState {
  explicit AppState(Config initial = {}) : config_(std::move(initial)) {}

  // A copy of the settings, taken under the lock.
  Config config() const {
    std::lock_guard lock(mutex_);
    return config_;
  }
  // Changes the settings under the lock and returns the changed copy (to be saved after).
  template <typename Change>
  Config update_config(Change&& change) {
    std::lock_guard lock(mutex_);
    change(config_);
    return config_;
  }
  // For the one longer hold (switching own-client mode on runs the client check under it).
  std::mutex& config_mutex() const { return mutex_; }
  Config& config_locked() { return config_; }

  JobSlot jobs;
  Pacer pacer;

 private:
  friend Result<void> save_settings(AppState& state, Platform& platform);
  mutable std::mutex mutex_;
  Config config_;
  std::mutex save_mutex_;
};

// Writes config.json with the settings as they are when the write starts. Saves run one at a
// time, so when two changes overlap the file ends with the newer settings, never an older copy.
Result<void> save_settings(AppState& state, Platform& platform);

// The refusal of folder, mode and improvement changes while a job runs.
inline constexpr std::string_view kPauseFirst = "Сначала поставьте загрузку на паузу.";

}  // namespace hm
