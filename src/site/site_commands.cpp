// Command handlers of the site services: session, realm status, news and links.
#include "app/handlers.hpp"

namespace hm::handlers {

Result<Json> login(Context& /*context*/, const Json& /*args*/) {
  return not_available("login");
}

Result<Json> logout(Context& /*context*/, const Json& /*args*/) {
  return not_available("logout");
}

Result<Json> check_session(Context& /*context*/, const Json& /*args*/) {
  return not_available("check_session");
}

Result<Json> realm(Context& /*context*/, const Json& /*args*/) {
  return not_available("realm");
}

Result<Json> news(Context& /*context*/, const Json& /*args*/) {
  return not_available("news");
}

Result<Json> open_site(Context& /*context*/, const Json& /*args*/) {
  return not_available("open_site");
}

Result<Json> open_url(Context& /*context*/, const Json& /*args*/) {
  return not_available("open_url");
}

}  // namespace hm::handlers
