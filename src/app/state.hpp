// AppState: the one record all commands share for the whole run: the settings behind a lock,
// the pause flag and the busy flag. Any thread may use it; hold the lock only to copy or change.
#pragma once

#include <atomic>
#include <mutex>
#include <string_view>

#include "app/config.hpp"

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

  std::atomic<bool> pause{false};
  std::atomic<bool> busy{false};

 private:
  mutable std::mutex mutex_;
  Config config_;
};

// The refusal of folder, mode and improvement changes while the busy flag is set.
inline constexpr std::string_view kPauseFirst = "Сначала поставьте загрузку на паузу.";

// Owns the busy flag from a successful claim until it goes out of scope, on every path.
class BusyClaim {
 public:
  // Claims the flag; owned() is false when someone else already held it.
  explicit BusyClaim(std::atomic<bool>& busy) : busy_(busy), owned_(!busy.exchange(true)) {}
  ~BusyClaim() {
    if (owned_) {
      busy_.store(false);
    }
  }
  BusyClaim(const BusyClaim&) = delete;
  BusyClaim& operator=(const BusyClaim&) = delete;

  [[nodiscard]] bool owned() const { return owned_; }

 private:
  std::atomic<bool>& busy_;
  bool owned_;
};

}  // namespace hm
