// self_update step by step: busy, check, claim, first event, download with throttled events,
// then the failure sentence or the restart.
#include "update/self_update.hpp"

namespace hm {

Result<void> run_self_update(JobSlot& jobs, Events& events, Updater& updater,
                             const SteadyNow& now) {
  if (jobs.busy()) {
    return ok();
  }
  auto offer = updater.check();
  if (!offer) {
    return forward(std::move(offer));
  }
  if (!*offer) {
    return ok();
  }
  auto claim = jobs.claim(JobKind::kSelfUpdate);
  if (!claim.owned()) {
    return ok();
  }
  UpdateProgress progress{(*offer)->version, 0, 0};
  events.update(progress);
  EventThrottle throttle(kUpdateEventInterval, now());
  auto installed =
      updater.download_and_install(**offer, [&](std::uint64_t piece, std::uint64_t total) {
        progress.done += piece;
        if (throttle.due(now())) {
          progress.total = total;
          events.update(progress);
        }
      });
  if (!installed) {
    return fail(prefixed(kUpdateFailedPrefix, std::move(installed).error()));
  }
  claim.keep_until_exit();
  updater.restart();
  return ok();
}

}  // namespace hm
