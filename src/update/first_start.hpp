// The first start of a version a self-update installed. The version that installed it (the kept
// one) starts it and watches: the new version passes once its window has loaded the page (it
// leaves a mark in its version folder); it fails when it ends first or has shown no page within
// 30 s. A failed version is rolled back: `current` names the kept version again, which then skips
// the failed one at its next update check, once, and the failed version's folder is removed.
// One thread per call.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "platform/bundle_layout.hpp"
#include "platform/platform.hpp"

namespace hm {

inline constexpr std::chrono::seconds kFirstStartDeadline{30};
inline constexpr std::chrono::milliseconds kFirstStartPoll{100};

struct StartClock {
  std::function<std::chrono::steady_clock::time_point()> now = &std::chrono::steady_clock::now;
  std::function<void(std::chrono::milliseconds)> wait;
};

enum class FirstStart {
  kNewRuns,     // the new version runs on its own; the kept program may end
  kKeptStarts,  // `current` names the kept version (again); the caller starts it
};

// Starts the program `current` names (in the place `kept.program_relative` gives) with `args`
// and watches it as above. `kept` is the layout of the running, kept version. The error is a
// failed roll-back.
Result<FirstStart> watch_first_start(Platform& platform, const BundleLayout& kept,
                                     const std::vector<std::string>& args, const StartClock& clock);

// Marks the running version as started: its window has loaded the page.
Result<void> mark_started(const BundleLayout& running);

// Whether `offered` is the version the running one is to skip once; the skip is used up.
bool skip_once(const BundleLayout& running, std::string_view offered);

}  // namespace hm
