// Progress ticks of a job's transfers.
#include "transfer/progress.hpp"

#include <limits>

namespace hm {

namespace {

// The shortest span of received data a speed is measured over.
constexpr std::chrono::seconds kSpeedSample{1};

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
                                 std::uint64_t base, SteadyNow now)
    : emit_(std::move(emit)),
      total_(total),
      now_(std::move(now)),
      base_(base),
      throttle_(interval, now_()) {}

void ProgressTracker::report(const std::string& path, std::uint64_t bytes, bool fresh) {
  std::lock_guard lock(mutex_);
  FileCount count = per_file_[path];
  count.reported += bytes;
  change(path, count);
  Clock::time_point now = now_();
  if (fresh) {
    sample(bytes, now);
  }
  if (!throttle_.due(now)) {
    return;
  }
  emit_({fresh, base_ + per_file_sum_, total_, path, speed_});
}

void ProgressTracker::sample(std::uint64_t bytes, Clock::time_point now) {
  if (!sample_start_) {
    // The first bytes mark the sample's start: the time before them was spent connecting.
    sample_start_ = now;
    sample_bytes_ = 0;
    return;
  }
  sample_bytes_ += bytes;
  if (now - *sample_start_ >= kSpeedSample) {
    speed_ = bytes_per_second(sample_bytes_, now - *sample_start_);
    sample_start_ = now;
    sample_bytes_ = 0;
  }
}

void ProgressTracker::finish_file(const std::string& path, std::uint64_t size) {
  std::lock_guard lock(mutex_);
  change(path, {});
  per_file_.erase(path);
  base_ += size;
}

void ProgressTracker::restart_file(const std::string& path) {
  std::lock_guard lock(mutex_);
  change(path, {});
}

void ProgressTracker::retrying(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The next attempt reads the ".part" back from its start and reports it again.
  change(path, {.reported = 0, .kept = per_file_[path].counted()});
  sample_start_.reset();
  speed_ = 0;
  throttle_.sent(now_());
  emit_({true, base_ + per_file_sum_, total_, path, 0, true});
}

void ProgressTracker::read_back(const std::string& path) {
  std::lock_guard lock(mutex_);
  change(path, {.reported = per_file_[path].reported, .kept = 0});
}

void ProgressTracker::change(const std::string& path, FileCount count) {
  FileCount& current = per_file_[path];
  per_file_sum_ = per_file_sum_ - current.counted() + count.counted();
  current = count;
}

}  // namespace hm
