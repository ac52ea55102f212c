// Command handlers of the client folder: status, folder choice and own-client mode.
// status and set_own_client run on the delivering thread; pick_dir on a pool thread.
#include "app/handlers.hpp"
#include "app/utf8.hpp"
#include "client/inspect.hpp"
#include "client/status.hpp"

namespace hm::handlers {

Result<Json> status(Context& context, const Json& /*args*/) {
  return to_json(read_status(context));
}

Result<Json> pick_dir(Context& context, const Json& /*args*/) {
  if (context.state.busy.load()) {
    return fail(std::string(kPauseFirst));
  }
  // The dialog may stay open for minutes: the settings lock is not held while it is.
  auto chosen = context.platform.pick_folder("Папка для World of Warcraft");
  if (!chosen) {
    return Json(nullptr);
  }
  std::string folder = to_valid_utf8(chosen->native());
  Config changed =
      context.state.update_config([&](Config& config) { config.install_dir = folder; });
  if (auto saved = save_config(context.platform, changed); !saved) {
    return fail(saved.error());
  }
  return Json(folder);
}

Result<Json> set_own_client(Context& context, const Json& args) {
  if (context.state.busy.load()) {
    return fail(std::string(kPauseFirst));
  }
  bool enabled = args.at("enabled").get<bool>();
  Config changed;
  {
    // Held across the check so that the folder checked is the folder the mode applies to.
    std::lock_guard lock(context.state.config_mutex());
    Config& config = context.state.config_locked();
    if (enabled) {
      if (auto checked = check_client(client_dir(context.platform, config)); !checked) {
        return fail(checked.error());
      }
    }
    config.own_client = enabled;
    changed = config;
  }
  if (auto saved = save_config(context.platform, changed); !saved) {
    return fail(saved.error());
  }
  return Json(nullptr);
}

}  // namespace hm::handlers
