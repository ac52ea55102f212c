// Command handler of the launcher's self-update.
#include "commands/handlers.hpp"

namespace hm::handlers {

Result<Json> self_update(Context& /*context*/, const Json& /*args*/) {
  return not_available("self_update");
}

}  // namespace hm::handlers
