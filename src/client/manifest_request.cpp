// The manifest request and the wording of its failures.
#include "client/manifest_request.hpp"

#include "site/errors.hpp"
#include "site/site_request.hpp"

namespace hm {

// Forms the token-bearing manifest GET with a size cap, then sends it and sorts the outcome in a
// fixed order: a 401 first, then transport and status failures, then the body's content.
HttpRequest manifest_request(const RealmConfig& realm, std::string_view token) {
  auto request = with_token(get_request(site_url(realm, "/api/launcher/manifest")), token);
  request.max_body = kMaxManifestBytes;
  return request;
}

Result<Manifest> fetch_manifest(HttpClient& http, const RealmConfig& realm,
                                std::string_view token) {
  auto reply = http.send(manifest_request(realm, token));
  // A transfer may break after its status arrived, so a 401 is recognised there too; 0 means no
  // status came.
  long status = reply ? reply->head.status : reply.error().status_before_body.value_or(0);
  if (status == 401) {
    return fail(session_expired_error());
  }
  auto body = successful_body(std::move(reply));
  if (!body) {
    return fail(document_failure(body.error()));
  }
  auto manifest = parse_manifest(*body);
  if (!manifest) {
    return fail(bad_reply_error(manifest.error().text));
  }
  return manifest;
}

}  // namespace hm
