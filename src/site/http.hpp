// The HTTPS client every request of the launcher goes through, on libcurl on Linux and on WinHTTP
// on Windows (the build picks the transport: site/http_transport.hpp). One HttpClient serves one
// operation, or one transfer thread of a download; it is not shared between threads.
// Settings: the launcher's user agent, the connection and read limits of Tunables, at most 10
// redirects and only to https, the system's proxies (the environment's on Linux, Windows' own
// settings on Windows). TLS is verified against the system's roots: on Linux plus
// RealmConfig::ca_file; on Windows the Windows certificate store alone (WinHTTP can add no root to
// a request before it goes out, so ca_file is not read there). The bearer header never follows a
// redirect to another scheme, host or port.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "core/context.hpp"
#include "site/receive_buffer.hpp"

namespace hm {

struct HttpHeader {
  std::string name;
  std::string value;
};

// The longest reply body send() accepts unless a request says otherwise. The site's status, news,
// login and ticket replies are a few KB; 1 MiB is far above them and keeps a hostile or broken
// reply from taking the process's memory.
inline constexpr std::size_t kMaxDocumentBytes = 1 << 20;

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // absolute address
  std::vector<HttpHeader> headers;
  std::string body;  // sent with POST
  // send() stops reading a longer body (TransportFailure::kTooLarge); stream() hands over any
  // length.
  std::size_t max_body = kMaxDocumentBytes;
  // A paced transfer's socket receive buffer (see receive_buffer.hpp); unset leaves the kernel's
  // own. WinHTTP keeps its sockets to itself: there the pieces read are kept to `least` instead.
  ReceiveBuffer receive_buffer;
};

// The status line and headers of the final reply (after redirects).
struct HttpReplyHead {
  long status = 0;
  std::vector<HttpHeader> headers;

  // The first header of that name, compared without regard to case.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

struct HttpReply {
  HttpReplyHead head;
  std::string body;
};

enum class TransportFailure {
  kNoConnection,  // could not resolve or connect, or a connection or read limit ran out
  kAborted,       // a handler of stream() asked to stop
  kTooLarge,      // send(): the body is longer than the request's max_body
  kOther,         // anything else (TLS, protocol, too many redirects…)
};

struct TransportError {
  TransportFailure kind = TransportFailure::kOther;
  // The cause in the player's words, the backend's own in parentheses (see curl_failure.hpp and
  // winhttp_failure.hpp).
  std::string description;
  // Set when the reply's head had arrived and its body broke off: the reply's status.
  std::optional<long> status_before_body;
};

class HttpTransport;

template <typename T>
using HttpResult = std::expected<T, TransportError>;

// Builders for the site's requests.
HttpRequest get_request(std::string url);
HttpRequest json_post_request(std::string url, const Json& body);
// Adds "Authorization: Bearer <token>".
HttpRequest with_token(HttpRequest request, std::string_view token);

class HttpClient {
 public:
  // Called once with the final reply's head, before any body byte; false aborts the request.
  using HeadHandler = std::function<bool(const HttpReplyHead& head)>;
  // Called for each piece of the body as it arrives; false aborts the request.
  using ChunkHandler = std::function<bool(std::string_view chunk)>;
  // Asked while the request runs, also while nothing arrives (about once a second then); true
  // aborts the request.
  using StopCheck = std::function<bool()>;

  // Sends the request and reads the whole reply.
  HttpResult<HttpReply> send(const HttpRequest& request);
  // Sends the request and hands the reply over piece by piece. A handler that returns false, or
  // a `stop` that answers true, ends the request with TransportFailure::kAborted; the head is
  // returned on success.
  HttpResult<HttpReplyHead> stream(const HttpRequest& request, const HeadHandler& on_head,
                                   const ChunkHandler& on_chunk, const StopCheck& stop = {});

  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  ~HttpClient();

 private:
  explicit HttpClient(std::unique_ptr<HttpTransport> transport);
  friend Result<HttpClient> http_client(const Context& context);
  std::unique_ptr<HttpTransport> transport_;
};

// A new client with the launcher's settings. The error is the client's own sentence (for
// instance an unreadable extra CA file on Linux).
Result<HttpClient> http_client(const Context& context);

}  // namespace hm
