// Removal of an improvement and its held settings.
#include "extras/removal.hpp"

#include <algorithm>

#include "base/path_text.hpp"
#include "base/sha256.hpp"
#include "extras/client_tree.hpp"
#include "extras/extra_paths.hpp"
#include "extras/filter.hpp"
#include "wow/inspect.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

// The logs that d3d9.dll builds leave next to Wow.exe.
constexpr std::array<std::string_view, 2> kD3d9Logs{"ReShade.log", "Wow_d3d9.log"};

// Matches the manifest path against the seed list exactly. With keep_seed false the list is not
// consulted, so seed files are deleted like the rest.
bool stays_for_keep_seed(const Extra& extra, const std::string& name, bool keep_seed) {
  return keep_seed && std::ranges::find(extra.seed, name) != extra.seed.end();
}

// Gives the CVars of `names` back their values from before the first hold.
void release_cvars(const fs::path& client, LocalState& state,
                   const std::vector<std::string>& names) {
  if (names.empty()) {
    return;
  }
  std::vector<CvarChange> changes;
  // A nullopt value means that the CVar had no value before the hold, as hold_cvars records it.
  for (const auto& name : names) {
    auto before = state.cvars_before.find(name);
    changes.push_back({name, before == state.cvars_before.end() ? std::nullopt : before->second});
  }
  // After a failed write both records stay. The name still counts as held, so a later hold_cvars
  // does not replace the remembered original with the launcher's own value.
  if (!set_cvars(client, changes)) {
    return;
  }
  for (const auto& name : names) {
    state.cvars_held.erase(name);
    state.cvars_before.erase(name);
  }
}

}  // namespace

// Judges by content. The retired digest counts only under the name d3d9.dll; the same bytes under
// another name must pass is_known_build.
bool is_own_file(const RealmConfig& realm, std::string_view name, std::string_view sha256) {
  return is_known_build(realm, name, sha256) ||
         (name == "d3d9.dll" && sha256 == realm.reshade_d3d9_sha256);
}

void remove_extra_files(const RealmConfig& realm, const fs::path& client, const Extra& extra,
                        bool keep_seed) {
  // Folders go whole: keep_seed is consulted only for the files below.
  for (const auto& dir : extra.dirs) {
    remove_in_client(client, client_file(client, dir));
  }
  for (const auto& file : extra.files) {
    if (!is_single_slot(file.path) || stays_for_keep_seed(extra, file.path, keep_seed)) {
      continue;
    }
    if (is_dll_name(file.path)) {
      // Hashes what is on disk now, not what the manifest lists, so a DLL the player has swapped
      // since the install is recognised as foreign.
      auto digest = sha256_file(client_file(client, file.path));
      if (!digest || !is_own_file(realm, file.path, *digest)) {
        continue;  // a foreign DLL stays
      }
    }
    for (const auto& path : client_paths(client, file.path)) {
      remove_in_client(client, path);
    }
  }
}

void release_extra(const fs::path& client, LocalState& state, const Extra& extra) {
  std::vector<std::string> held;
  for (const auto& [name, value] : extra.cvars) {
    // A CVar that is not held has no remembered value. Releasing it would send nullopt and lose
    // the player's own setting.
    if (state.cvars_held.contains(name)) {
      held.push_back(name);
    }
  }
  release_cvars(client, state, held);
  state.extras.erase(extra.id);
  state.extras_partial.erase(extra.id);
}

void remove_extra(const RealmConfig& realm, const fs::path& client, const Extra& extra) {
  remove_extra_files(realm, client, extra, false);
  const bool has_d3d9 = std::ranges::any_of(
      extra.files, [](const ManifestFile& file) { return file.path == "d3d9.dll"; });
  std::error_code error;
  // A foreign d3d9.dll that was left in place keeps its logs. symlink_status does not follow
  // links, so a dangling link of that name still counts as present.
  if (has_d3d9 && !fs::exists(fs::symlink_status(client / "d3d9.dll", error))) {
    for (auto log : kD3d9Logs) {
      remove_in_client(client, client / path_from_utf8(log));
    }
  }
}

std::vector<CvarChange> hold_cvars(const fs::path& client, LocalState& state,
                                   const std::vector<std::pair<std::string, std::string>>& cvars) {
  if (cvars.empty()) {
    return {};
  }
  std::vector<CvarChange> changes;
  for (const auto& [name, value] : cvars) {
    changes.push_back({name, value});
  }
  auto before = set_cvars(client, changes);
  if (!before) {
    return {};
  }
  std::vector<CvarChange> undo;
  for (const auto& [name, value] : cvars) {
    auto previous = before->find(name);
    const std::optional<std::string> was =
        previous == before->end() ? std::nullopt : previous->second;
    undo.push_back({name, was});
    // Only the first hold stores the original. If the player had 1, a first hold set 2 and this
    // one sets 3, cvars_before stays 1 while undo gets 2, the value just before this call.
    if (!state.cvars_held.contains(name)) {
      state.cvars_before[name] = was;
    }
    state.cvars_held[name] = value;
  }
  return undo;
}

}  // namespace hm
