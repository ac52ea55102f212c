// libcurl's codes that a player can act on, each with its cause (transport_causes.hpp); every
// other code gets the general one.
#include "site/curl_failure.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "site/transport_causes.hpp"

namespace hm {

namespace {

constexpr std::array<std::pair<CURLcode, std::string_view>, 27> kCauses{{
    {CURLE_COULDNT_RESOLVE_HOST, cause::kHostNotFound},
    {CURLE_COULDNT_RESOLVE_PROXY, cause::kProxyNotFound},
    {CURLE_COULDNT_CONNECT, cause::kCannotConnect},
    {CURLE_OPERATION_TIMEDOUT, cause::kTimedOut},
    {CURLE_PEER_FAILED_VERIFICATION, cause::kCertificate},
    {CURLE_SSL_CONNECT_ERROR, cause::kSecureChannel},
    {CURLE_SSL_CERTPROBLEM, cause::kSecureChannel},
    {CURLE_SSL_CIPHER, cause::kSecureChannel},
    {CURLE_SSL_ENGINE_NOTFOUND, cause::kSecureChannel},
    {CURLE_SSL_ENGINE_SETFAILED, cause::kSecureChannel},
    {CURLE_SSL_ENGINE_INITFAILED, cause::kSecureChannel},
    {CURLE_SSL_ISSUER_ERROR, cause::kCertificate},
    {CURLE_SSL_CACERT_BADFILE, cause::kTrustedRoots},
    {CURLE_SSL_CRL_BADFILE, cause::kRevocationList},
    {CURLE_SSL_SHUTDOWN_FAILED, cause::kSecureShutdown},
    {CURLE_UNSUPPORTED_PROTOCOL, cause::kNotHttps},
    {CURLE_URL_MALFORMAT, cause::kBadAddress},
    {CURLE_PARTIAL_FILE, cause::kBrokenOff},
    {CURLE_GOT_NOTHING, cause::kNothing},
    {CURLE_RECV_ERROR, cause::kReceiveBroke},
    {CURLE_SEND_ERROR, cause::kSendBroke},
    {CURLE_WEIRD_SERVER_REPLY, cause::kWeirdReply},
    {CURLE_HTTP2, cause::kHttp2},
    {CURLE_HTTP2_STREAM, cause::kHttp2},
    {CURLE_BAD_CONTENT_ENCODING, cause::kEncoding},
    {CURLE_OUT_OF_MEMORY, cause::kOutOfMemory},
    {CURLE_FAILED_INIT, cause::kCannotPrepare},
}};

}  // namespace

std::string curl_failure_text(CURLcode code, std::string_view detail) {
  const auto* found =
      std::ranges::find(kCauses, code, &std::pair<CURLcode, std::string_view>::first);
  const std::string_view text = found != kCauses.end() ? found->second : cause::kOther;
  return std::string(text) + " (" + std::string(detail) + ")";
}

}  // namespace hm
