// Command handlers of the client folder: status, folder choice and own-client mode.
// status and set_own_client run on the delivering thread; pick_dir on a pool thread. The table
// refuses pick_dir and set_own_client while a job runs.
#include "base/path_text.hpp"
#include "base/unicode.hpp"
#include "client/status.hpp"
#include "commands/handlers.hpp"
#include "wow/inspect.hpp"

namespace hm::handlers {

Result<Json> status(Context& context, const Json& /*args*/) {
  return to_json(read_status(context));
}

Result<Json> pick_dir(Context& context, const Json& /*args*/) {
  // The dialog may stay open for minutes: the settings lock is not held while it is.
  auto chosen = context.platform.pick_folder("Папка для World of Warcraft");
  if (!chosen) {
    return Json(nullptr);
  }
  // A folder typed at the terminal may be relative: the setting must not depend on where the
  // launcher happens to start next time.
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(*chosen, ignored);
  std::string folder = to_valid_utf8(utf8_from_path(absolute.empty() ? *chosen : absolute));
  context.state.update_config([&](Config& config) { config.install_dir = folder; });
  return transform(save_settings(context.state, context.platform), [&] { return Json(folder); });
}

Result<Json> set_own_client(Context& context, const Json& args) {
  bool enabled = args.at("enabled").get<bool>();
  {
    // Held across the check so that the folder checked is the folder the mode applies to.
    std::lock_guard lock(context.state.config_mutex());
    Config& config = context.state.config_locked();
    if (enabled) {
      if (auto checked = check_client(client_dir(context.platform, config)); !checked) {
        return forward(std::move(checked));
      }
    }
    config.own_client = enabled;
  }
  return transform(save_settings(context.state, context.platform), [] { return Json(nullptr); });
}

}  // namespace hm::handlers
