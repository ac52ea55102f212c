// play's improvements step, between the game cache and the login patch. Runs inside the play task.
#pragma once

#include "core/context.hpp"
#include "game/play.hpp"

namespace hm {

// Brings the client's improvements into the state the realm expects. Best effort: nothing here
// fails the play.
void update_improvements_for_play(Context& context, const PlaySnapshot& snapshot);

}  // namespace hm
