// Command handler of the game launch: play with the archive this build carries.
#include "commands/handlers.hpp"
#include "game/login_patch.hpp"
#include "game/play.hpp"

namespace hm::handlers {

Result<Json> play(Context& context, const Json& /*args*/) {
  return as_answer(hm::play(context, embedded_login_patch()));
}

}  // namespace hm::handlers
