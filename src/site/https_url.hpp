// The addresses the HTTP client accepts and follows: an absolute "https" address cut into the parts
// a connection needs, a redirect's Location resolved against the address that answered, and the
// origin rule the bearer header keeps to. Pure; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace hm {

struct HttpsUrl {
  std::string text;            // the whole address, as it is sent
  std::string host;            // lower case; an IPv6 address without its brackets
  std::uint16_t port = 443;    // the default when the address names none
  std::string path_and_query;  // from the first "/" on, never empty; no fragment
};

enum class UrlProblem {
  kNotHttps,   // a well-formed address of another scheme
  kMalformed,  // not an absolute address, or one with a character no address may hold
};

// `text` as an https address. A fragment is dropped; a user name or password is refused.
std::expected<HttpsUrl, UrlProblem> parse_https_url(std::string_view text);

// The absolute address that the reference `reference` (a Location header: absolute, without a
// scheme, an absolute or a relative path, or only a query) names from `base`. Spaces and bytes
// outside ASCII are percent-encoded, as a browser does; the result may have any scheme.
std::string resolve_reference(const HttpsUrl& base, std::string_view reference);

// Whether both addresses have one origin: scheme (always https here), host and port.
bool same_origin(const HttpsUrl& a, const HttpsUrl& b);

}  // namespace hm
