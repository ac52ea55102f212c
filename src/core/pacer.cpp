// The shared transfer pace: a next-free instant that every chunk pushes forward.
#include "core/pacer.hpp"

#include <thread>

namespace hm {

Pacer::Clock::duration Pacer::book(std::uint64_t bytes, std::uint64_t rate, Clock::time_point now) {
  if (rate == 0) {
    return Clock::duration::zero();
  }
  // A lull earns at most kCredit of catch-up: a chunk never starts before now - kCredit.
  Clock::time_point earliest = now.time_since_epoch() >= kCredit ? now - kCredit : now;
  auto length = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
      static_cast<std::int64_t>(static_cast<unsigned __int128>(bytes) * 1'000'000'000 / rate)));
  std::lock_guard lock(mutex_);
  Clock::time_point start = next_free_ && *next_free_ > earliest ? *next_free_ : earliest;
  next_free_ = start + length;
  return *next_free_ > now ? *next_free_ - now : Clock::duration::zero();
}

void Pacer::pace(std::uint64_t bytes, std::uint64_t rate) {
  auto wait = book(bytes, rate, Clock::now());
  if (wait > Clock::duration::zero()) {
    std::this_thread::sleep_for(wait);
  }
}

}  // namespace hm
