// Command handlers of the client installation: status, folder choice, download, update check.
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

Result<Json> download(Context& /*context*/, const Json& /*args*/) {
  return not_available("download");
}

Result<Json> client_outdated(Context& /*context*/, const Json& /*args*/) {
  return not_available("client_outdated");
}

}  // namespace hm::handlers
