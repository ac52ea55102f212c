// Command handlers of the improvements: the catalogue and switching.
#include "commands/handlers.hpp"

namespace hm::handlers {

Result<Json> extras(Context& /*context*/, const Json& /*args*/) {
  return not_available("extras");
}

Result<Json> set_extra(Context& /*context*/, const Json& /*args*/) {
  return not_available("set_extra");
}

}  // namespace hm::handlers
