// Command handler of the launcher's self-update: the bundle updater of the running program.
#include "commands/handlers.hpp"
#include "platform/bundle_layout.hpp"
#include "update/self_update.hpp"

namespace hm::handlers {

Result<Json> self_update(Context& context, const Json& /*args*/) {
  auto self = context.platform.self_path();
  BundleUpdater updater(context, self ? bundle_layout_of(*self) : std::nullopt);
  auto updated = run_self_update(context.state.jobs, context.events, updater);
  if (!updated) {
    return fail(std::move(updated.error()));
  }
  return Json(nullptr);
}

}  // namespace hm::handlers
