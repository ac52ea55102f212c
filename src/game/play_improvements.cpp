// The improvements step of play. The removal of the retired ReShade improvement and the
// installation of default and outdated improvements (holding the job slot, one at a time) belong
// before the held CVars are written again; they come with the improvement installer.
#include "game/play_improvements.hpp"

#include "game/settings_steps.hpp"

namespace hm {

void update_improvements_for_play(Context& /*context*/, const PlaySnapshot& snapshot) {
  if (snapshot.token) {
    reassert_held_cvars(snapshot.client_dir);
  }
}

}  // namespace hm
