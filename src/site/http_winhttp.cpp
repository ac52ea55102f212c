// WinHTTP as the HTTP transport (Windows): one session per client, kept with its last connection
// so a transfer thread reuses it, in WinHTTP's asynchronous mode: the waiting thread keeps the
// limits on its own clock, as the Linux client does, and asks the stop check while nothing arrives
// (a synchronous call cannot be cut short). WinHTTP follows no redirect (http.cpp does) and keeps
// no cookies. Proxies are the system's (WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY: the user's settings,
// automatic detection and configuration scripts; Windows 8.1 and later). The server's certificate
// is checked against the Windows store during the handshake, before any byte of the request
// leaves; RealmConfig::ca_file is not read (http.hpp).
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "base/windows_text.hpp"
#include "site/http_transport.hpp"
#include "site/transport_causes.hpp"
#include "site/winhttp_failure.hpp"

namespace hm {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The largest piece read at once, as libcurl's buffer on Linux.
constexpr DWORD kReadBuffer = 512 * 1024;
// How often the waiting thread asks the stop check and its clock while nothing arrives.
constexpr auto kWaitSlice = 100ms;

struct HandleClose {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

// How WinHTTP ended the one asynchronous call in flight.
struct Completion {
  DWORD bytes = 0;  // DATA_AVAILABLE and READ_COMPLETE: the count
  DWORD error = 0;  // REQUEST_ERROR: the cause; 0 for a call that succeeded
};

// The part of one request that WinHTTP may still touch after its exchange has returned: a handle
// closed while a call is in flight is let go of later (under Wine only once its socket gives up),
// and until then WinHTTP may report to it, send its body and fill its buffer. Held by the
// exchange and, as the handle's context, by WinHTTP until the handle's last notice
// (HANDLE_CLOSING): whichever lets go last frees it. WinHTTP reports on its own threads, or on
// the caller's inside a call.
class RequestState {
 public:
  RequestState(std::string request_body, std::size_t buffer_size)
      : body(std::move(request_body)), buffer(buffer_size) {}
  RequestState(const RequestState&) = delete;
  RequestState& operator=(const RequestState&) = delete;

  // The handle holds it from now on.
  void held_by_handle() { holders_.fetch_add(1); }
  void release() {
    if (holders_.fetch_sub(1) == 1) {
      delete this;
    }
  }

  void complete(Completion completion) {
    std::lock_guard lock(mutex_);
    completion_ = completion;
    changed_.notify_all();
  }
  void secure_failure(DWORD flags) {
    std::lock_guard lock(mutex_);
    certificate_flags_ |= flags;
  }
  // The request's bytes have all gone out (REQUEST_SENT): the connection stands.
  void request_sent() {
    std::lock_guard lock(mutex_);
    sent_ = true;
    changed_.notify_all();
  }

  struct News {
    std::optional<Completion> completion;
    bool sent = false;  // the request went out since the last look
  };
  // What came within `wait`: the completion, or that the request went out.
  News take(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [this] { return completion_.has_value() || sent_; });
    return {std::exchange(completion_, std::nullopt), std::exchange(sent_, false)};
  }
  DWORD certificate_flags() const {
    std::lock_guard lock(mutex_);
    return certificate_flags_;
  }

  const std::string body;
  std::vector<char> buffer;

 private:
  ~RequestState() = default;

  std::atomic<int> holders_{1};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Completion> completion_;
  bool sent_ = false;
  DWORD certificate_flags_ = 0;
};

struct ReleaseState {
  void operator()(RequestState* state) const { state->release(); }
};
using StateHold = std::unique_ptr<RequestState, ReleaseState>;

void CALLBACK on_notice(HINTERNET /*handle*/, DWORD_PTR context, DWORD status, void* info,
                        DWORD length) {
  auto* state = reinterpret_cast<RequestState*>(context);
  if (state == nullptr) {
    return;  // the session's or a connection's own notice
  }
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      state->complete({});
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      state->complete({.bytes = *static_cast<const DWORD*>(info)});
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      state->complete({.bytes = length});
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      state->complete({.error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError});
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
      state->request_sent();
      break;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      state->secure_failure(*static_cast<const DWORD*>(info));
      break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      state->release();
      break;
    default:
      break;
  }
}

constexpr DWORD kNotices = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                           WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                           WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_HANDLES;

std::optional<std::uint64_t> content_length(const HttpReplyHead& head) {
  auto length = head.header("Content-Length");
  if (!length || head.header("Transfer-Encoding")) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), value);
  if (error != std::errc() || end != length->data() + length->size()) {
    return std::nullopt;
  }
  return value;
}

// One request on its handle: the calls in order, each waited for on the clock of its phase.
class RequestRun {
 public:
  RequestRun(HINTERNET handle, RequestState& state, const HttpSettings& settings,
             const HttpClient::StopCheck& stop)
      : handle_(handle), state_(state), settings_(settings), stop_(stop) {}

  HttpResult<HttpReplyHead> run(const HttpRequest& request, const HttpClient::HeadHandler& on_head,
                                const HttpClient::ChunkHandler& on_chunk) {
    std::wstring headers;
    for (const auto& header : request.headers) {
      headers += widen(header.name + ": " + header.value) + L"\r\n";
    }
    void* body =
        state_.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(state_.body.data());
    const auto body_size = static_cast<DWORD>(state_.body.size());
    const auto* context = &state_;
    if (!WinHttpSendRequest(handle_,
                            headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), body, body_size, body_size,
                            reinterpret_cast<DWORD_PTR>(context))) {
      return failure(GetLastError());
    }
    // Name lookup, connection, TLS and the request's sending stand under the connection limit
    // (Wine completes the call only once the reply has begun).
    auto sent = await(/*connecting=*/true);
    if (!sent || sent->error != 0) {
      return sent ? failure(sent->error) : abort_with(sent.error());
    }

    if (!WinHttpReceiveResponse(handle_, nullptr)) {
      return failure(GetLastError());
    }
    auto answered = await(/*connecting=*/false);
    if (!answered || answered->error != 0) {
      return answered ? failure(answered->error) : abort_with(answered.error());
    }
    head_ = read_head();
    if (!head_) {
      return failure(GetLastError());
    }
    if (!on_head(*head_)) {
      return abort_with(stopped_failure());
    }

    const std::optional<std::uint64_t> expected = content_length(*head_);
    const auto piece = static_cast<DWORD>(state_.buffer.size());
    std::uint64_t received = 0;
    while (true) {
      if (!WinHttpQueryDataAvailable(handle_, nullptr)) {
        return body_failure(GetLastError(), received, expected);
      }
      auto available = await(/*connecting=*/false);
      if (!available || available->error != 0) {
        return available ? body_failure(available->error, received, expected)
                         : abort_with(available.error());
      }
      if (available->bytes == 0) {
        break;
      }
      if (!WinHttpReadData(handle_, state_.buffer.data(), std::min(available->bytes, piece),
                           nullptr)) {
        return body_failure(GetLastError(), received, expected);
      }
      auto read = await(/*connecting=*/false);
      if (!read || read->error != 0) {
        return read ? body_failure(read->error, received, expected) : abort_with(read.error());
      }
      if (read->bytes == 0) {
        break;
      }
      received += read->bytes;
      if (!on_chunk(std::string_view(state_.buffer.data(), read->bytes))) {
        return abort_with(stopped_failure());
      }
      last_activity_ = Clock::now();  // time spent in the handler is not the server's silence
    }
    if (expected && received < *expected) {
      return abort_with(broken_off(received, *expected, ""));
    }
    return std::move(*head_);
  }

 private:
  // The completion of the call in flight (WinHTTP's error in it, if any). While `connecting`,
  // the connection limit runs from the start until the request has gone out; then, and for
  // every later call, the read limit runs from whatever last moved. A stop (asked after every
  // notice and every slice of waiting) or the limit end the wait.
  HttpResult<Completion> await(bool connecting) {
    while (true) {
      auto news = state_.take(kWaitSlice);
      if (stop_ && stop_()) {
        return std::unexpected(stopped_failure());
      }
      if (news.sent) {
        connecting = false;
        last_activity_ = Clock::now();
      }
      if (news.completion) {
        last_activity_ = Clock::now();
        return *news.completion;
      }
      const auto limit = connecting ? settings_.connect_timeout : settings_.read_timeout;
      if (Clock::now() - last_activity_ > limit) {
        return std::unexpected(connecting ? unconnected_failure(limit) : stalled_failure(limit));
      }
    }
  }

  std::optional<HttpReplyHead> read_head() {
    HttpReplyHead head;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(handle_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
      return std::nullopt;
    }
    head.status = static_cast<long>(status);
    size = 0;
    WinHttpQueryHeaders(handle_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(handle_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                             raw.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
      return std::nullopt;
    }
    raw.resize(size / sizeof(wchar_t));
    const std::string text = narrow(raw);
    std::string_view lines(text);
    lines.remove_prefix(std::min(lines.find("\r\n"), lines.size()));  // the status line
    while (!lines.empty()) {
      const std::size_t end = std::min(lines.find("\r\n"), lines.size());
      add_reply_header_line(head.headers, lines.substr(0, end));
      lines.remove_prefix(std::min(end + 2, lines.size()));
    }
    return head;
  }

  TransportError described(DWORD code) const {
    return {winhttp_failure_kind(code), winhttp_failure_text(code, state_.certificate_flags()),
            std::nullopt};
  }

  HttpResult<HttpReplyHead> failure(DWORD code) const { return abort_with(described(code)); }

  HttpResult<HttpReplyHead> abort_with(TransportError error) const {
    if (head_) {
      error.status_before_body = head_->status;
    }
    return std::unexpected(std::move(error));
  }

  // A body that stops short of its length broke off, whatever WinHTTP says about the connection.
  TransportError broken_off(std::uint64_t received, std::uint64_t expected,
                            std::string_view detail) const {
    std::string text = std::string(cause::kBrokenOff) + " (";
    if (!detail.empty()) {
      text += std::string(detail) + "; ";
    }
    text += "получено " + std::to_string(received) + " из " + std::to_string(expected) + " байт)";
    return {TransportFailure::kOther, std::move(text), std::nullopt};
  }

  HttpResult<HttpReplyHead> body_failure(DWORD code, std::uint64_t received,
                                         std::optional<std::uint64_t> expected) const {
    if (winhttp_failure_kind(code) == TransportFailure::kOther && expected &&
        received < *expected) {
      return abort_with(broken_off(received, *expected,
                                   winhttp_failure_detail(code, state_.certificate_flags())));
    }
    return failure(code);
  }

  HINTERNET handle_;
  RequestState& state_;
  const HttpSettings& settings_;
  const HttpClient::StopCheck& stop_;
  std::optional<HttpReplyHead> head_;
  Clock::time_point last_activity_ = Clock::now();
};

class WinHttpTransport final : public HttpTransport {
 public:
  WinHttpTransport(Handle session, const HttpSettings& settings)
      : session_(std::move(session)), settings_(settings) {}

  HttpResult<HttpReplyHead> exchange(const HttpRequest& request, const HttpsUrl& url,
                                     const HttpClient::HeadHandler& on_head,
                                     const HttpClient::ChunkHandler& on_chunk,
                                     const HttpClient::StopCheck& stop) override {
    if (!connection_ || url.host != connection_host_ || url.port != connection_port_) {
      connection_.reset(WinHttpConnect(session_.get(), widen(url.host).c_str(), url.port, 0));
      if (!connection_) {
        return unprepared(GetLastError());
      }
      connection_host_ = url.host;
      connection_port_ = url.port;
    }
    const std::wstring method = widen(request.method);
    const std::wstring object = widen(url.path_and_query);
    // The address is sent as it is: http.cpp has checked and encoded it.
    Handle handle(WinHttpOpenRequest(
        connection_.get(), method.c_str(), object.c_str(), nullptr, WINHTTP_NO_REFERER,
        WINHTTP_DEFAULT_ACCEPT_TYPES,
        WINHTTP_FLAG_SECURE | WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
    if (!handle) {
      return unprepared(GetLastError());
    }
    DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS;
    if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled,
                          sizeof(disabled))) {
      return unprepared(GetLastError());
    }
    // A paced transfer reads in pieces of its least buffer, so that its pace waits after each.
    const std::size_t piece =
        request.receive_buffer.bytes_per_second > 0
            ? std::clamp<std::size_t>(request.receive_buffer.least, 16 * 1024, kReadBuffer)
            : kReadBuffer;
    StateHold state(new RequestState(request.body, piece));
    RequestState* context = state.get();
    if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context))) {
      return unprepared(GetLastError());
    }
    state->held_by_handle();
    auto result = RequestRun(handle.get(), *state, settings_, stop).run(request, on_head, on_chunk);
    // Cancels a call still in flight; the state lives on until WinHTTP lets go of the handle.
    WinHttpCloseHandle(handle.release());
    return result;
  }

 private:
  static HttpResult<HttpReplyHead> unprepared(DWORD code) {
    return std::unexpected(
        TransportError{winhttp_failure_kind(code), winhttp_failure_text(code), std::nullopt});
  }

  Handle session_;
  Handle connection_;
  std::string connection_host_;
  std::uint16_t connection_port_ = 0;
  HttpSettings settings_;
};

}  // namespace

Result<std::unique_ptr<HttpTransport>> open_http_transport(const HttpSettings& settings) {
  Handle session(WinHttpOpen(widen(settings.user_agent).c_str(),
                             WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  if (!session) {
    return fail("Не удалось создать HTTP-клиент: " + winhttp_failure_text(GetLastError()) + ".");
  }
  // WinHTTP's own limits match ours, so that neither cuts a request the other would let run.
  const int connect = static_cast<int>(settings.connect_timeout.count());
  const int read = static_cast<int>(settings.read_timeout.count());
  if (!WinHttpSetTimeouts(session.get(), connect, connect, read, read) ||
      WinHttpSetStatusCallback(session.get(), on_notice, kNotices, 0) ==
          WINHTTP_INVALID_STATUS_CALLBACK) {
    return fail("Не удалось подготовить HTTP-клиент: " + winhttp_failure_text(GetLastError()) +
                ".");
  }
  return std::make_unique<WinHttpTransport>(std::move(session), settings);
}

}  // namespace hm
