// The update check.
#include "client/outdated.hpp"

#include "client/manifest_request.hpp"
#include "site/http.hpp"
#include "wow/local_state.hpp"

namespace hm {

// Compares the stamp saved in the client folder with the server's `generated`, returning before
// any network traffic for an own client, a busy job, a missing token or no complete download.
Result<bool> client_outdated(Context& context) {
  const Config config = context.state.config();
  if (config.own_client || context.state.jobs.busy() || !config.token) {
    return false;
  }
  const LocalState state = load_state(client_dir(context.platform, config));
  if (!state.complete_manifest) {
    return false;
  }
  auto http = http_client(context);
  if (!http) {
    return fail(http.error());
  }
  auto reply = http->send(manifest_request(context.realm, *config.token));
  if (!reply || reply->head.status < 200 || reply->head.status > 299) {
    return false;
  }
  auto body = parse_json_strict(reply->body);
  if (!body) {
    return false;
  }
  auto generated = member_u64(*body, "generated");
  // Any difference counts, so stored 7 against 5 gives true; an unreadable stamp gives false
  // without being dereferenced.
  return generated && *generated != *state.complete_manifest;
}

}  // namespace hm
