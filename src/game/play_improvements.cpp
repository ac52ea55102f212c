// The improvement steps of play.
#include "game/play_improvements.hpp"

#include <algorithm>

#include "extras/catalogue.hpp"
#include "extras/choices.hpp"
#include "extras/client_tree.hpp"
#include "extras/installer.hpp"
#include "extras/removal.hpp"
#include "extras/switching.hpp"
#include "game/settings_steps.hpp"
#include "wow/client_state.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRetiredId = "reshade";
constexpr std::int64_t kPartialRetrySeconds = 86'400;

bool contains(const std::vector<std::string>& list, std::string_view id) {
  return std::ranges::find(list, id) != list.end();
}

// Step 6: the retired improvement's files, folder and CVar go; DXVK may be offered again when
// ReShade was on.
void remove_retired_reshade(const Context& context, const fs::path& client) {
  remove_in_client(client, extra_work_dir(client, kRetiredId));
  if (!load_state(client).extras.contains(std::string(kRetiredId))) {
    return;
  }
  const Extra retired = retired_reshade(context.realm);
  auto forgotten = edit_state(client, [&](LocalState& state) {
    const bool was_on = contains(state.extras_on, kRetiredId);
    release_extra(client, state, retired);
    std::erase(state.extras_on, retired.id);
    std::erase(state.extras_decided, retired.id);
    if (was_on && !state.extras.contains("dxvk")) {
      std::erase(state.extras_decided, std::string("dxvk"));
    }
  });
  if (forgotten) {
    remove_extra(context.realm, client, retired);  // else tried again at the next play
  }
}

// A default refused for what is in the client (a file the launcher did not place, a Wow.exe that
// cannot load it) is not tried again: only the player can change that. The code decides, so the
// sentences stay free to change.
bool settles_the_default(const Error& error) {
  return error.code == ErrorCode::kConflict;
}

// Runs `work` holding the job slot and the folder's job lock; skipped when a download or another
// job holds either.
template <typename Work>
void with_job(Context& context, const fs::path& client, Work&& work) {
  auto job = context.state.jobs.claim(JobKind::kExtra);  // clears a stale pause request
  if (!job.owned()) {
    return;
  }
  auto folder = FolderJobLock::take(client, FolderJob::kPlay);
  if (!folder) {
    return;
  }
  work();
}

void apply_defaults(Context& context, const PlaySnapshot& snapshot,
                    const std::vector<Extra>& catalogue) {
  const fs::path& client = snapshot.client_dir;
  for (const Extra& extra : catalogue) {
    if (!is_default_candidate(load_state(client), extra, snapshot.own_client, context.platform)) {
      continue;
    }
    with_job(context, client, [&] {
      auto switched = switch_on(context, client, catalogue, extra, *snapshot.token);
      if (!switched && settles_the_default(switched.error())) {
        static_cast<void>(edit_state(client, [&](LocalState& state) {
          if (!contains(state.extras_decided, extra.id)) {
            state.extras_decided.push_back(extra.id);
          }
        }));
      }
    });
  }
}

// Installed in another version, missing, or partial for a day or more.
bool needs_work(const LocalState& state, const Extra& extra, std::int64_t now) {
  auto installed = state.extras.find(extra.id);
  // Being absent from `extras` also counts, so an improvement that is switched on but not
  // installed gets installed.
  if (installed == state.extras.end() || installed->second != extra.version) {
    return true;
  }
  auto partial = state.extras_partial.find(extra.id);
  // The first two tests protect the unsigned subtraction: a negative time or a stamp later than
  // now, as after the clock was set back, would wrap to a huge age. With a stamp of 1000, now =
  // 87399 gives 86399 and waits, 87400 gives 86400 and retries, and 900 is rejected.
  return partial != state.extras_partial.end() && now >= 0 &&
         static_cast<std::uint64_t>(now) >= partial->second &&
         static_cast<std::uint64_t>(now) - partial->second >= kPartialRetrySeconds;
}

void repair_and_update(Context& context, const PlaySnapshot& snapshot,
                       const std::vector<Extra>& catalogue) {
  const fs::path& client = snapshot.client_dir;
  // Loaded after apply_defaults, so a default just installed shows its current version and is not
  // installed twice. This one copy serves the whole loop.
  const LocalState state = load_state(client);
  const std::int64_t now = unix_seconds(context.tunables);
  for (const Extra& extra : catalogue) {
    if (!contains(state.extras_on, extra.id) || !needs_work(state, extra, now)) {
      continue;
    }
    with_job(context, client, [&] {
      // install_extra is called directly, since the choice is already recorded and nothing needs
      // displacing. A failure is dropped and does not stop the other improvements.
      static_cast<void>(install_extra(context, client, extra, catalogue, *snapshot.token));
    });
  }
}

}  // namespace

Extra retired_reshade(const RealmConfig& realm) {
  Extra extra;
  extra.id = kRetiredId;
  extra.title = "ReShade";
  // Removal reads only the paths; sizes and digests here are not consulted, as is_own_file takes
  // the accepted d3d9.dll digest from the realm.
  extra.files = {{"d3d9.dll", 0, realm.reshade_d3d9_sha256, std::nullopt},
                 {"ReShade.ini", 0, "", std::nullopt},
                 {"ReShadePreset.ini", 0, "", std::nullopt}};
  extra.dirs = {"reshade-shaders"};
  // Only the name matters: remove_extra releases the CVar if it is held and never writes this "1".
  extra.cvars = {{"gxMultisample", "1"}};
  return extra;
}

void update_improvements_for_play(Context& context, const PlaySnapshot& snapshot) {
  remove_retired_reshade(context, snapshot.client_dir);
  // Without a session the function ends here, so the held CVars are not written again either.
  if (!snapshot.token) {
    return;
  }
  auto catalogue = fetch_catalogue(context, *snapshot.token, snapshot.client_dir);
  if (catalogue) {
    apply_defaults(context, snapshot, *catalogue);
    repair_and_update(context, snapshot, *catalogue);
  }
  // Last, and also run when the catalogue could not be fetched. A CVar released by a displacement
  // above has left the held list by now and is not forced back.
  reassert_held_cvars(snapshot.client_dir);
}

}  // namespace hm
