// Context: what every command handler is given. The front end builds one for the whole run;
// tests build one around a fake platform, their own realm record and shortened timings.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "core/events.hpp"
#include "core/realm_config.hpp"
#include "core/state.hpp"
#include "platform/platform.hpp"

namespace hm {

// Timings and rates that production fixes and tests shorten.
struct Tunables {
  std::chrono::milliseconds connect_timeout{15'000};
  // The longest wait for the next piece of a reply; there is no overall limit.
  std::chrono::milliseconds read_timeout{60'000};
  // Process-wide pace of client file transfers.
  std::uint64_t pace_bytes_per_second = 10'000'000;
  // Back-off between tries of a client file; empty: a real wait that an abandoned run cuts short.
  std::function<void(std::chrono::seconds)> retry_sleeper;
  // The wall clock for ticket expiry times; empty: the system clock.
  std::function<std::chrono::system_clock::time_point()> wall_clock;
};

// The wall clock in whole seconds of Unix time: the test's clock when set, else the system's.
inline std::int64_t unix_seconds(const Tunables& tunables) {
  const auto now = tunables.wall_clock ? tunables.wall_clock() : std::chrono::system_clock::now();
  return std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
}

struct Context {
  AppState& state;
  Platform& platform;
  const RealmConfig& realm;
  Events& events;
  Tunables tunables;
};

}  // namespace hm
