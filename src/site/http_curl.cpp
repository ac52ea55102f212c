// libcurl (with OpenSSL for the extra CA) as the HTTP transport: one easy handle per client, reset
// before each request so a transfer thread can reuse its connection; libcurl follows no redirect
// (http.cpp does). The read limit is our own: the clock restarts whenever a header line, a body
// piece or an uploaded byte moves, and libcurl's progress callback ends the request when it has
// stood still longer than the read limit. The same callback asks the caller's stop check, so a
// stalled transfer can be stopped without waiting for the next byte.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "base/system_error.hpp"
#include "platform/socket_buffer.hpp"
#include "site/curl_failure.hpp"
#include "site/http_transport.hpp"
#include "site/transport_causes.hpp"

namespace hm {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl's receive buffer (16 KiB by default): a larger one hands the body over in fewer, larger
// pieces, which costs less CPU per byte in the callbacks, the hashing and the writes.
constexpr long kReceiveBuffer = 512 * 1024;

struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlPtr = std::unique_ptr<CURL, CurlFree>;

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistFree>;

Result<std::vector<X509Ptr>> read_certificates(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return fail("Не удалось прочитать файл сертификатов " + path + ": " + errno_text(errno) + ".");
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string pem = bytes.str();
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  std::vector<X509Ptr> certs;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    certs.emplace_back(cert);
  }
  BIO_free(bio);
  ERR_clear_error();
  if (certs.empty()) {
    return fail("В файле сертификатов " + path + " нет ни одного сертификата.");
  }
  return certs;
}

// Adds the extra CA to the store libcurl filled with the system roots, so both are trusted.
CURLcode add_extra_roots(CURL* /*curl*/, void* ssl_ctx, void* user) {
  const auto& certs = *static_cast<const std::vector<X509Ptr>*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  for (const auto& cert : certs) {
    X509_STORE_add_cert(store, cert.get());  // a certificate already present is fine
  }
  ERR_clear_error();
  return CURLE_OK;
}

// The system's roots come from libcurl's hashed certificate folder when it has one: OpenSSL then
// reads only the issuer a server's chain names, where the bundle file costs tens of milliseconds
// of parsing for every client (one per transfer thread). The same roots either way.
bool system_roots_in_folder() {
  static const bool in_folder = [] {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::error_code error;
    return info->age >= CURLVERSION_NINTH && info->capath != nullptr &&
           std::filesystem::is_directory(info->capath, error);
  }();
  return in_folder;
}

// What one request's callbacks share.
struct Transfer {
  CURL* curl = nullptr;
  const HttpClient::HeadHandler* on_head = nullptr;
  const HttpClient::ChunkHandler* on_chunk = nullptr;
  const HttpClient::StopCheck* stop = nullptr;
  std::chrono::milliseconds read_timeout{};
  ReceiveBuffer receive_buffer;
  HttpReplyHead head;
  bool head_delivered = false;
  bool aborted = false;
  bool read_timed_out = false;
  bool connected = false;
  Clock::time_point last_activity = Clock::now();
  curl_off_t uploaded = 0;

  void touch() { last_activity = Clock::now(); }

  bool deliver_head() {
    head_delivered = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &head.status);
    if (!(*on_head)(head)) {
      aborted = true;
      return false;
    }
    return true;
  }
};

std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.touch();
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    transfer.head.headers.clear();  // a new reply: an interim one came before
  } else {
    add_reply_header_line(transfer.head.headers, line);
  }
  return line.size();
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.touch();
  if (!transfer.head_delivered && !transfer.deliver_head()) {
    return CURL_WRITEFUNC_ERROR;
  }
  if (!(*transfer.on_chunk)(std::string_view(data, size * count))) {
    transfer.aborted = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.touch();  // time spent in the handler (pacing, disk) is not the server's silence
  return size * count;
}

// A new socket, before it connects. A refused cap leaves the kernel's buffer: slower to stop, not
// wrong.
int on_socket(void* user, curl_socket_t fd, curlsocktype purpose) {
  const auto& transfer = *static_cast<const Transfer*>(user);
  if (purpose == CURLSOCKTYPE_IPCXN && transfer.receive_buffer.bytes_per_second > 0) {
    cap_receive_buffer(fd, transfer.receive_buffer.least);
  }
  return CURL_SOCKOPT_OK;
}

// The read clock starts once the connection (TLS included) stands; before that the connection
// limit applies. A paced transfer's buffer is sized again for the round trip measured so far.
int on_connected(void* user, char* /*ip*/, char* /*local_ip*/, int /*port*/, int /*local_port*/) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.connected = true;
  transfer.touch();
  curl_socket_t fd = CURL_SOCKET_BAD;
  if (transfer.receive_buffer.bytes_per_second > 0 &&
      curl_easy_getinfo(transfer.curl, CURLINFO_ACTIVESOCKET, &fd) == CURLE_OK &&
      fd != CURL_SOCKET_BAD) {
    if (auto round_trip = round_trip_time(fd)) {
      cap_receive_buffer(fd, receive_buffer_bytes(transfer.receive_buffer, *round_trip));
    }
  }
  return CURL_PREREQFUNC_OK;
}

int on_progress(void* user, curl_off_t /*dltotal*/, curl_off_t /*dlnow*/, curl_off_t /*ultotal*/,
                curl_off_t ulnow) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (*transfer.stop && (*transfer.stop)()) {
    transfer.aborted = true;
    return 1;
  }
  if (ulnow != transfer.uploaded) {
    transfer.uploaded = ulnow;
    transfer.touch();
  }
  if (transfer.connected && Clock::now() - transfer.last_activity > transfer.read_timeout) {
    transfer.read_timed_out = true;
    return 1;
  }
  return 0;
}

bool is_no_connection(CURLcode code, long os_errno) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      return true;
    default:
      return os_errno == ETIMEDOUT;
  }
}

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport(CurlPtr curl, std::vector<X509Ptr> extra_roots, const HttpSettings& settings)
      : curl_(std::move(curl)), extra_roots_(std::move(extra_roots)), settings_(settings) {}

  HttpResult<HttpReplyHead> exchange(const HttpRequest& request, const HttpsUrl& url,
                                     const HttpClient::HeadHandler& on_head,
                                     const HttpClient::ChunkHandler& on_chunk,
                                     const HttpClient::StopCheck& stop) override;

 private:
  void apply_settings(Transfer& transfer, char* error_text);

  CurlPtr curl_;
  std::vector<X509Ptr> extra_roots_;
  HttpSettings settings_;
};

void CurlTransport::apply_settings(Transfer& transfer, char* error_text) {
  CURL* handle = curl_.get();
  curl_easy_reset(handle);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, settings_.user_agent.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings_.connect_timeout.count()));
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (system_roots_in_folder()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
  }
  if (!extra_roots_.empty()) {
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, add_extra_roots);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &extra_roots_);
  }
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header_line);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, on_socket);
  curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, on_connected);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
}

HttpResult<HttpReplyHead> CurlTransport::exchange(const HttpRequest& request, const HttpsUrl& url,
                                                  const HttpClient::HeadHandler& on_head,
                                                  const HttpClient::ChunkHandler& on_chunk,
                                                  const HttpClient::StopCheck& stop) {
  SlistPtr headers;
  for (const auto& header : request.headers) {
    const std::string line = header.name + ": " + header.value;
    curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
    if (extended == nullptr) {
      return std::unexpected(
          TransportError{TransportFailure::kOther, std::string(cause::kOutOfMemory), std::nullopt});
    }
    static_cast<void>(headers.release());
    headers.reset(extended);
  }

  Transfer transfer;
  transfer.curl = curl_.get();
  transfer.on_head = &on_head;
  transfer.on_chunk = &on_chunk;
  transfer.stop = &stop;
  transfer.read_timeout = settings_.read_timeout;
  transfer.receive_buffer = request.receive_buffer;
  char error_text[CURL_ERROR_SIZE] = {};
  apply_settings(transfer, error_text);

  CURL* handle = curl_.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.text.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == "POST") {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl_easy_perform(handle);
  if (code == CURLE_OK && !transfer.head_delivered) {
    transfer.deliver_head();  // a reply without a body
  }
  if (code == CURLE_OK && !transfer.aborted) {
    return std::move(transfer.head);
  }

  TransportError error;
  if (transfer.aborted) {
    error = stopped_failure();
  } else if (transfer.read_timed_out) {
    error = stalled_failure(settings_.read_timeout);
  } else {
    long os_errno = 0;
    curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &os_errno);
    error.kind = is_no_connection(code, os_errno) ? TransportFailure::kNoConnection
                                                  : TransportFailure::kOther;
    error.description =
        curl_failure_text(code, error_text[0] != '\0' ? error_text : curl_easy_strerror(code));
  }
  if (transfer.head_delivered) {
    error.status_before_body = transfer.head.status;
  }
  return std::unexpected(std::move(error));
}

}  // namespace

Result<std::unique_ptr<HttpTransport>> open_http_transport(const HttpSettings& settings) {
  static std::once_flag global_init;
  static CURLcode global_code = CURLE_OK;
  std::call_once(global_init, [] { global_code = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (global_code != CURLE_OK) {
    return fail("Не удалось подготовить HTTP-клиент: " +
                curl_failure_text(global_code, curl_easy_strerror(global_code)) + ".");
  }

  CurlPtr curl(curl_easy_init());
  if (!curl) {
    return fail("Не удалось создать HTTP-клиент.");
  }
  std::vector<X509Ptr> extra_roots;
  if (!settings.ca_file.empty()) {
    auto roots = read_certificates(settings.ca_file);
    if (!roots) {
      return fail(roots.error());
    }
    extra_roots = std::move(*roots);
  }
  return std::make_unique<CurlTransport>(std::move(curl), std::move(extra_roots), settings);
}

}  // namespace hm
