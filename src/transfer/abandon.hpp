// AbandonSignal: tells the file tasks of one download run to stop where they stand once the run
// has failed. Transfers read the flag after every chunk; retry waits wake up when it is raised.
// Any thread may call it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace hm {

class AbandonSignal {
 public:
  void raise();
  [[nodiscard]] bool raised() const { return flag_.load(); }
  // The flag itself, for code that only polls it.
  [[nodiscard]] const std::atomic<bool>& flag() const { return flag_; }
  // Waits `wait` or until the signal is raised; false when it was raised.
  bool wait_for(std::chrono::milliseconds wait);

 private:
  std::atomic<bool> flag_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace hm
