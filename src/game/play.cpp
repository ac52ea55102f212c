// The steps of play, in order. Only the client check and the start can fail the command; every
// other step is best effort and the start goes on without it.
#include "game/play.hpp"

#include <system_error>

#include "base/safe_path.hpp"
#include "core/config.hpp"
#include "game/patch_placement.hpp"
#include "game/play_improvements.hpp"
#include "game/settings_steps.hpp"
#include "game/ticket.hpp"
#include "site/site_request.hpp"
#include "wow/client_state.hpp"
#include "wow/inspect.hpp"
#include "wow/login_settings.hpp"
#include "wow/realmlist.hpp"

namespace hm {

namespace {

// In bytes. A longer marker, say of 65, is ignored and the cache stays.
constexpr std::size_t kMaxContentMarker = 64;

// Copies the config once, so the folder, name and token used throughout one play belong together
// even if the settings change meanwhile.
PlaySnapshot take_snapshot(Context& context) {
  Config config = context.state.config();
  return {client_dir(context.platform, config), config.own_client, config.username, config.token};
}

// A player's own client goes through check_client; otherwise the presence of Wow.exe is enough.
// The error_code overload does not throw, and a failed query counts as not found.
Result<void> check_usable(const PlaySnapshot& snapshot) {
  if (snapshot.own_client) {
    return check_client(snapshot.client_dir);
  }
  std::error_code error;
  if (!std::filesystem::exists(snapshot.client_dir / "Wow.exe", error)) {
    return fail(ErrorCode::kRefused, "Wow.exe не найден. Сначала скачайте клиент.");
  }
  return ok();
}

void write_realmlists(const Context& context, const std::filesystem::path& client) {
  // The result is dropped, so a failure in one locale folder does not keep the others from being
  // written.
  for (const auto& locale_dir : locale_dirs(client)) {
    (void)write_realmlist(locale_dir / "realmlist.wtf", context.realm.site_host());
  }
}

// Clears the game's cache of server data when the realm's content marker has changed.
void refresh_game_cache(const Context& context, const std::filesystem::path& client) {
  auto status = get_json(context, "/api/status");
  if (!status || !status->is_object()) {
    return;
  }
  auto content = status->find("content");
  if (content == status->end() || !content->is_string()) {
    return;
  }
  // A reference into the parsed answer, so status must outlive the edit below that copies the
  // marker into the state.
  const auto& marker = content->get_ref<const std::string&>();
  if (marker.empty() || marker.size() > kMaxContentMarker) {
    return;
  }
  if (load_state(client).wdb_content == marker) {
    return;
  }
  // Deletion comes before recording. The other order would mark a cache as current that was never
  // cleared; a failed save merely means clearing it again next time.
  if (!remove_tree(client, client / "Cache" / "WDB")) {
    return;  // tried again at the next play
  }
  (void)edit_state(client, [&](LocalState& state) { state.wdb_content = marker; });
}

}  // namespace

// The settings, patch and cache are all dealt with before the game starts, as it may read them
// from then on. The answer is true only when a ticket carrier reached the login settings.
Result<bool> play(Context& context, std::string_view login_patch) {
  const PlaySnapshot snapshot = take_snapshot(context);
  const auto& client = snapshot.client_dir;
  if (auto usable = check_usable(snapshot); !usable) {
    return std::unexpected(usable.error());
  }
  write_realmlists(context, client);
  if (!snapshot.own_client) {
    apply_first_run_defaults(client);
  }
  refresh_game_cache(context, client);
  update_improvements_for_play(context, snapshot);

  std::optional<std::string> carrier;
  // The patch is placed first and even without a session. A ticket is requested only if the game
  // will be able to use it.
  if (place_login_patch(client, login_patch) && snapshot.token && snapshot.username) {
    carrier = request_ticket_carrier(context, *snapshot.token);
  }
  bool carrier_written = false;
  if (snapshot.username) {
    // Also runs without a carrier, so the name and realm are still written when no ticket was
    // obtained.
    auto written = write_login_settings(
        client, {*snapshot.username, context.realm.realm_name, context.realm.site_host(), carrier});
    carrier_written = carrier.has_value() && written.has_value();
  }
  if (auto started = context.platform.start_game(client / "Wow.exe", client); !started) {
    return fail(prefixed("Не удалось запустить игру: ", std::move(started).error()));
  }
  return carrier_written;
}

}  // namespace hm
