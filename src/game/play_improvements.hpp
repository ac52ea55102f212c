// play's improvement steps, between the game cache and the login patch: the removal of the
// retired ReShade improvement, then (with a session) default improvements, repairs and updates,
// each holding the job slot on its own, and the held CVars written again. Runs inside the play
// task; nothing here fails the play.
#pragma once

#include "core/context.hpp"
#include "extras/extra.hpp"
#include "game/play.hpp"

namespace hm {

// The built-in description of the former ReShade improvement, used only to remove it.
Extra retired_reshade(const RealmConfig& realm);

void update_improvements_for_play(Context& context, const PlaySnapshot& snapshot);

}  // namespace hm
