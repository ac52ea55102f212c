// Pacer: the one pace that every file transfer of the process shares (AppState holds it), so that
// all of them together stay at the configured rate (10,000,000 bytes per second in production) with
// at most 250 ms of catch-up after a lull. Any thread may call it; the lock covers only the
// arithmetic.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace hm {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kCredit{250};

  // Books a chunk of `bytes` that arrived at `now` at `rate` bytes per second and returns how
  // long its transfer must wait before taking the next chunk (zero when it is not ahead).
  // A rate of 0 means unpaced.
  Clock::duration book(std::uint64_t bytes, std::uint64_t rate, Clock::time_point now);

  // Books the chunk at the current instant and sleeps its wait.
  void pace(std::uint64_t bytes, std::uint64_t rate);

 private:
  std::mutex mutex_;
  std::optional<Clock::time_point> next_free_;
};

}  // namespace hm
