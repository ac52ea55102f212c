// What the build's HTTPS backend does for HttpClient (libcurl on Linux: http_curl.cpp; WinHTTP on
// Windows: http_winhttp.cpp): one request and its reply, never following a redirect. What both
// share stays in http.cpp: the request's checks, the redirects and where the bearer header may go,
// the body limit of send(). One transport serves one HttpClient on one thread at a time.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "site/http.hpp"
#include "site/https_url.hpp"

namespace hm {

struct HttpSettings {
  std::string user_agent;
  std::chrono::milliseconds connect_timeout{};  // name lookup, connection and TLS together
  std::chrono::milliseconds read_timeout{};     // the longest time nothing moves once connected
  std::string ca_file;                          // RealmConfig::ca_file (see http.hpp)
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;

  // Sends `request`, whose address `url` is, with its headers and body as they are, and hands the
  // reply over: `on_head` once with the final status and headers (1xx replies skipped), before
  // any body piece and also when there is no body; `on_chunk` for each piece. A handler's false
  // or `stop`'s true (asked also while nothing arrives, at least once a second) ends it with
  // TransportFailure::kAborted; a connection that does not stand within connect_timeout, or
  // stands still longer than read_timeout, with kNoConnection. status_before_body is set when the
  // head had been handed over.
  virtual HttpResult<HttpReplyHead> exchange(const HttpRequest& request, const HttpsUrl& url,
                                             const HttpClient::HeadHandler& on_head,
                                             const HttpClient::ChunkHandler& on_chunk,
                                             const HttpClient::StopCheck& stop) = 0;
};

// The backend's transport with these settings, or the backend's sentence for why there is none.
Result<std::unique_ptr<HttpTransport>> open_http_transport(const HttpSettings& settings);

// The failures a transport finds by itself, worded alike on every backend: a handler or the stop
// check ended the request; the connection did not stand within the connection limit; nothing
// moved for longer than the read limit.
TransportError stopped_failure();
TransportError unconnected_failure(std::chrono::milliseconds connect_timeout);
TransportError stalled_failure(std::chrono::milliseconds read_timeout);

// Adds one header line of a reply ("Name: value", white space around both trimmed, the line break
// included or not) to `headers`; a line without a colon is skipped.
void add_reply_header_line(std::vector<HttpHeader>& headers, std::string_view line);

}  // namespace hm
