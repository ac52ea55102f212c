// Requests to the realm site: its addresses and the one JSON fetch every public document uses.
// Any thread; each call builds its own client.
#pragma once

#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "core/context.hpp"
#include "site/http.hpp"

namespace hm {

// The site origin followed directly by `path` (which starts with "/").
std::string site_url(const RealmConfig& realm, std::string_view path);

// A client-relative name as an address path: every byte but A–Z, a–z, 0–9, "-", ".", "_" and "~"
// becomes "%XX" (upper-case hex); the "/" between components stay.
std::string percent_encode_path(std::string_view path);

// A site reply as the player sees it: the body of a 2xx reply, or the failure's text.
struct SiteFailure {
  Error error;
  // A 2xx reply whose body broke off: the text is the client's description, for the caller to
  // word.
  bool body_broken = false;
};
// Transport failures (a timeout also in the middle of a body) give network_error, replies outside
// 200–299 give server_error, and a 2xx body longer than the request's cap gives bad_reply_error.
std::expected<std::string, SiteFailure> successful_body(HttpResult<HttpReply> reply);
// The error of a failed request that expected a document: a broken 2xx body is a bad reply.
Error document_failure(const SiteFailure& failure);

// GET of a site path without the token; the parsed JSON value, or the player's sentence.
Result<Json> get_json(const Context& context, std::string_view path);

}  // namespace hm
