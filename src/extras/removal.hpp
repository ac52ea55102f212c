// Taking an improvement out of the client: its folders, its single-slot files (a DLL only when its
// content is a build the launcher knows), the logs of its d3d9.dll and the game settings it held.
// The record goes first: release_extra in the edit that records the removal, remove_extra once
// that edit is saved, so a failed save leaves the improvement installed as recorded. Also the
// hold of those settings. Run by the job that holds the slot, or by play before the game starts;
// any thread.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/realm_config.hpp"
#include "extras/extra.hpp"
#include "wow/cvars.hpp"
#include "wow/local_state.hpp"

namespace hm {

// The DLL is the launcher's own: a known build, or the retired ReShade d3d9.dll.
bool is_own_file(const RealmConfig& realm, std::string_view name, std::string_view sha256);

// Deletes the improvement's dirs and single-slot files; with keep_seed its seed files stay. A DLL
// that is missing, unreadable or not our own stays. Failures are ignored.
void remove_extra_files(const RealmConfig& realm, const std::filesystem::path& client,
                        const Extra& extra, bool keep_seed);

// The held CVars given back and the id out of `extras` and `extras_partial`. The caller saves
// `state`, then runs remove_extra.
void release_extra(const std::filesystem::path& client, LocalState& state, const Extra& extra);

// remove_extra_files, then the d3d9.dll logs when that DLL is gone.
void remove_extra(const RealmConfig& realm, const std::filesystem::path& client,
                  const Extra& extra);

// Sets the CVars in Config.wtf and records them as held, keeping the value each had before the
// first hold. A failed write records nothing. Answers the changes that put Config.wtf back as it
// was (none when nothing was written), for a caller whose record of the hold cannot be saved.
std::vector<CvarChange> hold_cvars(const std::filesystem::path& client, LocalState& state,
                                   const std::vector<std::pair<std::string, std::string>>& cvars);

}  // namespace hm
