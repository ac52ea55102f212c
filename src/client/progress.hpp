// ProgressTracker: turns the byte reports of a download run's file transfers into `progress`
// events — at most one every 0.5 s for the whole run, whichever file reports — with the run's
// bytes done and the network speed. Any thread may call it; one lock guards it all.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "app/events.hpp"

namespace hm {

class ProgressTracker {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::chrono::milliseconds kInterval{500};

  // `base` counts the bytes of files already complete (those verified before the transfers).
  ProgressTracker(Events& events, std::uint64_t total, std::uint64_t base, Now now = &Clock::now);

  // Bytes of `path` re-read from its ".part" file (fresh false) or received (fresh true).
  void report(const std::string& path, std::uint64_t bytes, bool fresh);
  // The file is in place: its bytes move from its own count into the base.
  void finish_file(const std::string& path, std::uint64_t size);
  // A new attempt of the file starts counting from zero.
  void restart_file(const std::string& path);

 private:
  void set_count(const std::string& path, std::uint64_t count);

  Events& events_;
  const std::uint64_t total_;
  const Now now_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::uint64_t> per_file_;
  std::uint64_t per_file_sum_ = 0;
  std::uint64_t base_;
  std::uint64_t window_bytes_ = 0;
  std::uint64_t speed_ = 0;
  Clock::time_point last_event_;
};

}  // namespace hm
