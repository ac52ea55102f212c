// Command handlers of the client download engine: download and the update check.
#include "client/download.hpp"
#include "client/outdated.hpp"
#include "commands/handlers.hpp"

namespace hm::handlers {

Result<Json> download(Context& context, const Json& /*args*/) {
  auto downloaded = run_download(context);
  if (!downloaded) {
    return fail(std::move(downloaded.error()));
  }
  return Json(nullptr);
}

Result<Json> client_outdated(Context& context, const Json& /*args*/) {
  auto outdated = hm::client_outdated(context);
  if (!outdated) {
    return fail(std::move(outdated.error()));
  }
  return Json(*outdated);
}

}  // namespace hm::handlers
