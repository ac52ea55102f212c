// EventThrottle: the one rule that thins every stream of events the core sends (download
// progress, the check pass, improvement installs, the self-update): an event goes out once at
// least the stream's interval has passed since the last one that went out. The first interval
// counts from the stream's start; an event that must go out at once (a stream's first, a retry)
// restarts the count. Not locked: the owner guards it as it guards the rest of its stream.
#pragma once

#include <chrono>
#include <functional>

namespace hm {

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

class EventThrottle {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  EventThrottle(std::chrono::milliseconds interval, TimePoint start)
      : interval_(interval), last_(start) {}

  // True when an event is due at `now`; the interval then counts again from `now`.
  bool due(TimePoint now) {
    if (now - last_ < interval_) {
      return false;
    }
    last_ = now;
    return true;
  }

  // An event went out at `now` whatever the interval.
  void sent(TimePoint now) { last_ = now; }

 private:
  std::chrono::milliseconds interval_;
  TimePoint last_;
};

}  // namespace hm
