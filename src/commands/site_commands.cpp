// Command handlers of the site services: session, realm status, news and links. Arguments have
// been checked against the command table.
#include "commands/handlers.hpp"
#include "site/links.hpp"
#include "site/session.hpp"
#include "site/site_request.hpp"

namespace hm::handlers {

Result<Json> login(Context& context, const Json& args) {
  return as_answer(
      hm::login(context, args["username"].get<std::string>(), args["password"].get<std::string>()));
}

Result<Json> logout(Context& context, const Json& /*args*/) {
  return as_answer(hm::logout(context));
}

Result<Json> check_session(Context& context, const Json& /*args*/) {
  return as_answer(hm::check_session(context));
}

Result<Json> realm(Context& context, const Json& /*args*/) {
  return get_json(context, "/api/status");
}

Result<Json> news(Context& context, const Json& /*args*/) {
  return get_json(context, "/api/news");
}

Result<Json> open_site(Context& context, const Json& args) {
  return as_answer(hm::open_site(context, args["path"].get<std::string>()));
}

Result<Json> open_url(Context& context, const Json& args) {
  return as_answer(hm::open_url(context, args["url"].get<std::string>()));
}

}  // namespace hm::handlers
