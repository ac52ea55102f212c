// What HttpClient does the same on every backend: the request builders and checks, the redirects
// (followed here, by hand, so that both backends keep one rule), and send()'s body limit.
#include "site/http.hpp"

#include "base/ascii.hpp"
#include "base/unicode.hpp"
#include "site/http_transport.hpp"
#include "site/transport_causes.hpp"

namespace hm {

namespace {

constexpr int kMaxRedirects = 10;
// A redirect's body is read and dropped, so that its connection can carry the next request; a
// longer one is not waited for.
constexpr std::size_t kMostRedirectBodyBytes = 64 * 1024;

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// A header with a line break or NUL would smuggle further headers into the request.
bool header_is_clean(const HttpHeader& header) {
  return !header.name.empty() && fits_one_line(header.name) && fits_one_line(header.value) &&
         header.name.find(':') == std::string::npos;
}

TransportError other_failure(std::string description) {
  return {TransportFailure::kOther, std::move(description), std::nullopt};
}

TransportError address_failure(UrlProblem problem, std::string_view address) {
  const std::string quoted = " (" + escape_control_characters(address) + ")";
  return other_failure(
      std::string(problem == UrlProblem::kNotHttps ? cause::kNotHttps : cause::kBadAddress) +
      quoted);
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void remove_header(std::vector<HttpHeader>& headers, std::string_view name) {
  std::erase_if(headers, [name](const HttpHeader& header) {
    return equals_ignoring_ascii_case(header.name, name);
  });
}

// The request that a redirect from `from` to `location` asks for, as libcurl and browsers make
// it: 303, and 301 or 302 after a POST, fetch the new address with GET; 307 and 308 repeat the
// request. The bearer header stays behind when the origin changes.
HttpResult<HttpRequest> redirected(const HttpRequest& request, const HttpsUrl& from, long status,
                                   std::string_view location) {
  const std::string address = resolve_reference(from, location);
  auto to = parse_https_url(address);
  if (!to) {
    return std::unexpected(address_failure(to.error(), address));
  }
  HttpRequest next = request;
  next.url = to->text;
  if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
    next.method = "GET";
    next.body.clear();
    remove_header(next.headers, "Content-Type");
  }
  if (!same_origin(from, *to)) {
    remove_header(next.headers, "Authorization");
  }
  return next;
}

}  // namespace

TransportError stopped_failure() {
  return {TransportFailure::kAborted, "передача остановлена", std::nullopt};
}

TransportError unconnected_failure(std::chrono::milliseconds connect_timeout) {
  return {TransportFailure::kNoConnection,
          std::string(cause::kCannotConnect) + " (нет соединения за " +
              std::to_string(connect_timeout.count()) + " мс)",
          std::nullopt};
}

TransportError stalled_failure(std::chrono::milliseconds read_timeout) {
  return {TransportFailure::kNoConnection,
          "от сервера нет данных дольше " + std::to_string(read_timeout.count()) + " мс",
          std::nullopt};
}

void add_reply_header_line(std::vector<HttpHeader>& headers, std::string_view line) {
  if (auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.push_back(
        {std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
  }
}

std::optional<std::string> HttpReplyHead::header(std::string_view name) const {
  for (const auto& header : headers) {
    if (equals_ignoring_ascii_case(header.name, name)) {
      return header.value;
    }
  }
  return std::nullopt;
}

HttpRequest get_request(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

HttpRequest json_post_request(std::string url, const Json& body) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers.push_back({"Content-Type", "application/json"});
  request.body = body.dump();
  return request;
}

HttpRequest with_token(HttpRequest request, std::string_view token) {
  request.headers.push_back({"Authorization", "Bearer " + std::string(token)});
  return request;
}

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)) {}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

HttpResult<HttpReply> HttpClient::send(const HttpRequest& request) {
  HttpReply reply;
  bool too_large = false;
  auto head = stream(
      request, [](const HttpReplyHead&) { return true; },
      [&](std::string_view chunk) {
        if (chunk.size() > request.max_body - reply.body.size()) {
          too_large = true;
          return false;
        }
        reply.body.append(chunk);
        return true;
      });
  if (!head) {
    if (too_large) {
      head.error().kind = TransportFailure::kTooLarge;
      head.error().description = "ответ длиннее " + std::to_string(request.max_body) + " байт";
    }
    return std::unexpected(std::move(head.error()));
  }
  reply.head = std::move(*head);
  return reply;
}

HttpResult<HttpReplyHead> HttpClient::stream(const HttpRequest& request, const HeadHandler& on_head,
                                             const ChunkHandler& on_chunk, const StopCheck& stop) {
  if (request.method != "GET" && request.method != "POST") {
    return std::unexpected(other_failure("неподдерживаемый метод " + request.method));
  }
  for (const auto& header : request.headers) {
    if (!header_is_clean(header)) {
      return std::unexpected(other_failure("недопустимый заголовок запроса"));
    }
  }
  HttpRequest hop = request;
  for (int redirects = 0;; ++redirects) {
    auto url = parse_https_url(hop.url);
    if (!url) {
      return std::unexpected(address_failure(url.error(), hop.url));
    }
    // Set once the reply turned out to be a redirect: the next request, or why there is none.
    std::optional<HttpResult<HttpRequest>> next;
    std::size_t dropped = 0;
    bool body_left = false;
    auto head = transport_->exchange(
        hop, *url,
        [&](const HttpReplyHead& reply) {
          auto location = reply.header("Location");
          if (!location || !is_redirect(reply.status)) {
            return on_head(reply);
          }
          if (redirects == kMaxRedirects) {
            next =
                std::unexpected(other_failure(std::string(cause::kTooManyRedirects) + " (больше " +
                                              std::to_string(kMaxRedirects) + ")"));
          } else {
            next = redirected(hop, *url, reply.status, *location);
          }
          return next->has_value();
        },
        [&](std::string_view chunk) {
          if (!next) {
            return on_chunk(chunk);
          }
          dropped += chunk.size();
          body_left = dropped > kMostRedirectBodyBytes;
          return !body_left;
        },
        stop);
    if (!next) {
      return head;
    }
    if (!next->has_value()) {
      return std::unexpected(std::move(next->error()));
    }
    if (!head && !body_left) {
      head.error().status_before_body.reset();  // the caller saw no head
      return std::unexpected(std::move(head.error()));
    }
    hop = std::move(**next);
  }
}

Result<HttpClient> http_client(const Context& context) {
  auto transport = open_http_transport({.user_agent = context.realm.user_agent(),
                                        .connect_timeout = context.tunables.connect_timeout,
                                        .read_timeout = context.tunables.read_timeout,
                                        .ca_file = context.realm.ca_file});
  if (!transport) {
    return fail(transport.error());
  }
  return HttpClient(std::move(*transport));
}

}  // namespace hm
