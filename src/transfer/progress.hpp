// ProgressTracker: turns the byte reports of a job's file transfers into progress ticks — at most
// one per interval for the whole job, whichever file reports (the core's one throttle rule) — with
// the job's bytes done and the network speed, and at once when a file is about to be tried again.
// What a file has on disk stays counted while it waits and while its next attempt reads it back:
// the bytes done fall only by bytes that are gone and will be fetched again. The speed is measured
// over at least a second of received data: until the first such sample (and again after a retry) it
// is 0, "not known yet". The caller turns a tick into its own event
// (`progress` for the client download). Any thread may call it; one lock guards it all.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/event_throttle.hpp"

namespace hm {

struct ProgressTick {
  bool fresh = false;  // the reporting file's bytes came from the network (not its ".part")
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::string file;         // the reporting file's name
  std::uint64_t speed = 0;  // bytes per second over the last sample; 0 while not known
  bool retrying = false;    // the reporting file failed and waits to be tried again
};

class ProgressTracker {
 public:
  using Clock = std::chrono::steady_clock;
  using Emit = std::function<void(const ProgressTick&)>;

  // `base` counts the bytes of files already complete (those verified before the transfers).
  ProgressTracker(Emit emit, std::chrono::milliseconds interval, std::uint64_t total,
                  std::uint64_t base, SteadyNow now = &Clock::now);

  // Bytes of `path` re-read from its ".part" file (fresh false) or received (fresh true).
  void report(const std::string& path, std::uint64_t bytes, bool fresh);
  // The file is in place: its bytes move from its own count into the base.
  void finish_file(const std::string& path, std::uint64_t size);
  // The file's bytes on disk are gone (its ".part" was deleted, or the server ignored the range):
  // it counts from zero.
  void restart_file(const std::string& path);
  // The file failed and waits to be tried again: what it counted stays counted (its ".part"
  // keeps it) until the next attempt has read its ".part" back, the speed is not known until a
  // new sample, and a tick says so now.
  void retrying(const std::string& path);
  // The file's attempt has read its ".part" back: what it counted since is what the file holds,
  // so what an earlier attempt left counted goes (all of it when the ".part" was missing).
  void read_back(const std::string& path);

 private:
  // A file's bytes: those its current attempt reported, and those an earlier attempt left on
  // disk, which count until the current attempt has read them back.
  struct FileCount {
    std::uint64_t reported = 0;
    std::uint64_t kept = 0;
    std::uint64_t counted() const { return std::max(reported, kept); }
  };
  // Changes the file's count and keeps the sum of all counts in step.
  void change(const std::string& path, FileCount count);
  // Counts received bytes into the speed sample; a sample ends once it spans a second.
  void sample(std::uint64_t bytes, Clock::time_point now);

  const Emit emit_;
  const std::uint64_t total_;
  const SteadyNow now_;
  std::mutex mutex_;
  std::unordered_map<std::string, FileCount> per_file_;
  std::uint64_t per_file_sum_ = 0;
  std::uint64_t base_;
  std::optional<Clock::time_point> sample_start_;
  std::uint64_t sample_bytes_ = 0;
  std::uint64_t speed_ = 0;
  EventThrottle throttle_;
};

}  // namespace hm
