// Site addresses and the JSON fetch of public site documents (realm status, news).
#include "site/site_request.hpp"

#include "site/errors.hpp"
#include "site/http.hpp"

namespace hm {

// Plain concatenation: the path has to bring its own leading slash and any percent encoding it
// needs.
std::string site_url(const RealmConfig& realm, std::string_view path) {
  return realm.site_origin + std::string(path);
}

namespace {

bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

// Works byte by byte and leaves slashes as separators: a space becomes "%20", and the two UTF-8
// bytes C3 A9 become "%C3%A9". A percent sign is encoded too, so text that is already encoded
// would be changed again.
std::string percent_encode_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  // Unsigned, since a negative char would index before the start of kHex.
  for (unsigned char byte : path) {
    if (byte == '/' || is_unreserved(byte)) {
      encoded.push_back(static_cast<char>(byte));
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}

std::expected<std::string, SiteFailure> successful_body(HttpResult<HttpReply> reply) {
  auto is_success = [](long status) { return status >= 200 && status <= 299; };
  if (!reply) {
    const TransportError& error = reply.error();
    // A reply that stops coming is a lost connection, wherever it stops.
    if (!error.status_before_body || error.kind == TransportFailure::kNoConnection) {
      return std::unexpected(SiteFailure{network_error(error)});
    }
    // The head had arrived, so an error status decides the failure even though the body broke off;
    // no body text came with the transport error, hence the empty one.
    if (!is_success(*error.status_before_body)) {
      return std::unexpected(SiteFailure{server_error(*error.status_before_body, "")});
    }
    if (error.kind == TransportFailure::kTooLarge) {
      return std::unexpected(SiteFailure{bad_reply_error(error.description)});
    }
    // A 2xx reply whose body broke off for another reason is flagged, so that document_failure can
    // turn it into a bad reply while login passes on the network error.
    return std::unexpected(SiteFailure{{ErrorCode::kNetwork, error.description}, true});
  }
  if (!is_success(reply->head.status)) {
    return std::unexpected(SiteFailure{server_error(reply->head.status, reply->body)});
  }
  return std::move(reply->body);
}

Error document_failure(const SiteFailure& failure) {
  return failure.body_broken ? bad_reply_error(failure.error.text) : failure.error;
}

Result<Json> get_json(const Context& context, std::string_view path) {
  auto client = http_client(context);
  if (!client) {
    return forward(std::move(client));
  }
  auto body = successful_body(client->send(get_request(site_url(context.realm, path))));
  if (!body) {
    return fail(document_failure(body.error()));
  }
  auto parsed = parse_json_strict(*body);
  if (!parsed) {
    return fail(bad_reply_error(parsed.error().text));
  }
  return std::move(*parsed);
}

}  // namespace hm
