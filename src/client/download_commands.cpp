// Command handlers of the client download engine: download and the update check.
#include "app/handlers.hpp"

namespace hm::handlers {

Result<Json> download(Context& /*context*/, const Json& /*args*/) {
  return not_available("download");
}

Result<Json> client_outdated(Context& /*context*/, const Json& /*args*/) {
  return not_available("client_outdated");
}

}  // namespace hm::handlers
