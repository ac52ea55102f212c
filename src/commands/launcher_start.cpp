// The window's start-up duties, over update/first_start with the real clock.
#include "commands/launcher_start.hpp"

#include <thread>

#include "platform/bundle_layout.hpp"
#include "update/first_start.hpp"

namespace hm {

namespace {

// Both entry points first resolve the running executable to its bundle layout. Without one they
// stop early: nothing is marked, and the update path answers kRestartCurrent. With one, marking
// ignores its result, while watch_first_start runs the new version and waits by sleeping on the
// calling thread.
std::optional<BundleLayout> running_layout(Context& context) {
  auto self = context.platform.self_path();
  return self ? bundle_layout_of(*self) : std::nullopt;
}

}  // namespace

void note_page_loaded(Context& context) {
  if (auto layout = running_layout(context)) {
    (void)mark_started(*layout);
  }
}

AfterUpdate start_updated_version(Context& context, const std::vector<std::string>& args) {
  const auto layout = running_layout(context);
  if (!layout) {
    return AfterUpdate::kRestartCurrent;
  }
  const StartClock clock{
      .wait = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
  auto started = watch_first_start(context.platform, *layout, args, clock);
  // A watch that failed and an outcome other than kNewRuns both end in kRestartCurrent.
  return started && *started == FirstStart::kNewRuns ? AfterUpdate::kNewVersionRuns
                                                     : AfterUpdate::kRestartCurrent;
}

}  // namespace hm
