// Command handlers of the client folder: status, folder choice and own-client mode.
#include "app/handlers.hpp"

namespace hm::handlers {

Result<Json> status(Context& /*context*/, const Json& /*args*/) {
  return not_available("status");
}

Result<Json> pick_dir(Context& /*context*/, const Json& /*args*/) {
  return not_available("pick_dir");
}

Result<Json> set_own_client(Context& /*context*/, const Json& /*args*/) {
  return not_available("set_own_client");
}

}  // namespace hm::handlers
