// Two steps of play on the game's settings: the first-run defaults (written once, only where the
// player has no value) and the re-assertion of the CVars held for installed improvements. Both
// are best effort and run inside the play task.
#pragma once

#include <filesystem>

namespace hm {

// Advances LocalState.defaults: 0 -> first-run defaults (or straight to 2 when the game has
// already detected the hardware), 1 -> the view distance once the game has. A failed write
// leaves the step to run again at the next play.
void apply_first_run_defaults(const std::filesystem::path& client_dir);

// Writes every CVar of LocalState.cvars_held again; errors are ignored.
void reassert_held_cvars(const std::filesystem::path& client_dir);

}  // namespace hm
