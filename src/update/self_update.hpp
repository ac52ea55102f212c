// The self_update command's run: the order of the updater's calls, the shared job slot and the
// `update` events (the first with nothing done, then at most one per 150 ms while pieces arrive).
#pragma once

#include <chrono>

#include "base/result.hpp"
#include "core/event_throttle.hpp"
#include "core/events.hpp"
#include "core/job_slot.hpp"
#include "update/updater.hpp"

namespace hm {

inline constexpr std::chrono::milliseconds kUpdateEventInterval{150};

// Either restart or fail with a sentence that opens with this.
inline constexpr std::string_view kUpdateFailedPrefix = "Не удалось обновить лаунчер: ";

// Success covers every "nothing done" (busy, no update, the slot taken meanwhile) and the restart
// request; after a restart request the slot stays taken until the process ends.
Result<void> run_self_update(JobSlot& jobs, Events& events, Updater& updater,
                             const SteadyNow& now = &std::chrono::steady_clock::now);

}  // namespace hm
