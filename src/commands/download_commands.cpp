// Command handlers of the client download engine: download and the update check.
#include "client/download.hpp"
#include "client/outdated.hpp"
#include "commands/handlers.hpp"

namespace hm::handlers {

Result<Json> download(Context& context, const Json& /*args*/) {
  return as_answer(run_download(context));
}

Result<Json> client_outdated(Context& context, const Json& /*args*/) {
  return as_answer(hm::client_outdated(context));
}

}  // namespace hm::handlers
