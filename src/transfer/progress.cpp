// Progress ticks of a job's transfers.
#include "transfer/progress.hpp"

#include <limits>

namespace hm {

namespace {

// Bytes over seconds, saturating at the largest 64-bit value; 0 when not positive.
std::uint64_t bytes_per_second(std::uint64_t bytes, std::chrono::duration<double> elapsed) {
  double speed = static_cast<double>(bytes) / elapsed.count();
  if (!(speed > 0)) {
    return 0;
  }
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  return speed >= static_cast<double>(kMax) ? kMax : static_cast<std::uint64_t>(speed);
}

}  // namespace

ProgressTracker::ProgressTracker(Emit emit, std::chrono::milliseconds interval, std::uint64_t total,
                                 std::uint64_t base, Now now)
    : emit_(std::move(emit)),
      interval_(interval),
      total_(total),
      now_(std::move(now)),
      base_(base),
      last_event_(now_()) {}

void ProgressTracker::report(const std::string& path, std::uint64_t bytes, bool fresh) {
  std::lock_guard lock(mutex_);
  per_file_[path] += bytes;
  per_file_sum_ += bytes;
  if (fresh) {
    window_bytes_ += bytes;
  }
  Clock::time_point now = now_();
  if (now - last_event_ < interval_) {
    return;
  }
  speed_ = bytes_per_second(window_bytes_, now - last_event_);
  window_bytes_ = 0;
  last_event_ = now;
  emit_({fresh, base_ + per_file_sum_, total_, path, speed_});
}

void ProgressTracker::finish_file(const std::string& path, std::uint64_t size) {
  std::lock_guard lock(mutex_);
  set_count(path, 0);
  per_file_.erase(path);
  base_ += size;
}

void ProgressTracker::restart_file(const std::string& path) {
  std::lock_guard lock(mutex_);
  set_count(path, 0);
}

void ProgressTracker::set_count(const std::string& path, std::uint64_t count) {
  std::uint64_t& current = per_file_[path];
  per_file_sum_ = per_file_sum_ - current + count;
  current = count;
}

}  // namespace hm
