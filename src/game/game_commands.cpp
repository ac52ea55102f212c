// Command handler of the game launch.
#include "app/handlers.hpp"

namespace hm::handlers {

Result<Json> play(Context& /*context*/, const Json& /*args*/) {
  return not_available("play");
}

}  // namespace hm::handlers
