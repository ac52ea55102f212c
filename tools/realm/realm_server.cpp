// The dev realm's HTTPS server on cpp-httplib: one entry point records the request, applies the
// test faults, routes, and streams the body (files in pieces, with single byte ranges).
#include "realm/realm_server.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

#include "base/json.hpp"
#include "realm/accounts.hpp"
#include "realm/delivered_bytes.hpp"
#include "realm/fault_table.hpp"
#include "realm/file_stamp.hpp"
#include "realm/sessions.hpp"
#include "realm/tls.hpp"

namespace hm::realm {

namespace {

constexpr std::size_t kPieceBytes = 256 * 1024;
constexpr std::size_t kMaxRequestBody = 64 * 1024;
constexpr std::uint64_t kTicketTtlSeconds = 300;
constexpr std::size_t kTicketLength = 16;
constexpr std::string_view kWrongLogin = "Неверное имя пользователя или пароль.";
constexpr std::string_view kBadLoginRequest = "Неверный запрос: нужны username и password.";
constexpr std::string_view kNoSession = "Сессия устарела, войдите снова.";
// How long a connection may wait for its next request, and for its first one: httplib does not
// tell them apart. A Windows client under Wine checks the certificate after the handshake and
// only then sends its request, which on a busy machine can take seconds (with 2 s here, such a
// connection was closed unanswered and the client saw a broken reply).
constexpr time_t kKeepAliveSeconds = 30;

// The body of the reply the current worker thread is sending: the bytes handed to the
// connection, the length it should have, and the connection's socket with its acknowledged-byte
// count when the body started. The request log reports what the client really received.
struct BodyProgress {
  std::uint64_t handed = 0;
  std::uint64_t length = 0;
  int socket = -1;
  std::optional<std::uint64_t> acknowledged_at_start;

  // A reply cut short (the client was killed or paused) counts only the bytes its client
  // acknowledged: the rest sat in this server's send buffer and never crossed the wire.
  std::uint64_t delivered() const {
    // A body handed over in full counts as it is; a shorter one is measured by acknowledgements.
    // With 1000 of 5000 bytes handed over and the socket's count grown from 200 to 900, the result
    // is 700. The minimum is needed because the connection also carries bytes that are not body,
    // such as TLS framing.
    if (handed >= length || !acknowledged_at_start) {
      return handed;
    }
    std::optional<std::uint64_t> now = bytes_acknowledged(socket);
    return now ? std::min(handed, *now - *acknowledged_at_start) : handed;
  }
};
// httplib runs the handler, the body pieces and the logger of one request on the same worker
// thread, so no lock is needed. Workers are reused, which is why handle() resets it first.
thread_local BodyProgress body_progress;

// An open file that closes itself when the last body piece that reads it is gone.
struct OpenFile {
  // Negative while nothing is open. The struct is shared through a shared_ptr and not copied,
  // since a copy would close the same descriptor twice.
  int fd = -1;
  std::uint64_t size = 0;
  ~OpenFile() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

// One answer before faults and ranges are applied: a status and a body from memory or a file.
struct Content {
  int status = 200;
  std::string content_type = "application/json";
  std::string text;
  // When set, it takes precedence over text, both in size() and while the body is sent.
  std::shared_ptr<OpenFile> file;
  bool ranged = false;  // a Range request gets 206 or 416

  std::uint64_t size() const { return file ? file->size : text.size(); }
};

Content text_content(int status, std::string content_type, std::string text) {
  Content content;
  content.status = status;
  content.content_type = std::move(content_type);
  content.text = std::move(text);
  return content;
}

Content json_content(int status, const hm::Json& value) {
  return text_content(status, "application/json", value.dump());
}

Content detail_content(int status, std::string_view detail) {
  return json_content(status, hm::Json{{"detail", detail}});
}

std::string content_type_of(const std::filesystem::path& path) {
  static const std::map<std::string, std::string> kTypes = {
      {".json", "application/json"}, {".svg", "image/svg+xml"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},
      {".webp", "image/webp"},       {".txt", "text/plain; charset=utf-8"},
  };
  // The extension is compared as written, so "a.PNG" is sent as application/octet-stream.
  auto found = kTypes.find(path.extension().string());
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

// A file of the realm folder, or 404 when it is missing or not a regular file.
Content file_content(const std::filesystem::path& path, bool ranged) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return detail_content(404, "Not Found");
  }
  // The owner takes the descriptor before the checks, so the 404 return below closes it too.
  auto file = std::make_shared<OpenFile>();
  file->fd = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return detail_content(404, "Not Found");
  }
  // Taken from the open descriptor, not the path, so the size and the later reads concern the same
  // file even if another is renamed over it meanwhile.
  file->size = static_cast<std::uint64_t>(info.st_size);
  Content content;
  content.content_type = content_type_of(path);
  content.file = std::move(file);
  content.ranged = ranged;
  return content;
}

// A file under `base` named by the rest of a request path. Names with empty, dot-led or
// back-slashed components are refused, so no request reaches outside `base`.
Content tree_content(const std::filesystem::path& base, std::string_view relative, bool ranged) {
  if (relative.empty() || relative.find('\\') != std::string_view::npos ||
      relative.find('\0') != std::string_view::npos) {
    return detail_content(404, "Not Found");
  }
  std::size_t start = 0;
  // The comparison is <= so that a trailing slash is seen: "a/" gives "a" and then an empty part
  // at position 2, which is refused. An empty first part matters as well, because joining `base`
  // with an absolute path would drop `base`.
  while (start <= relative.size()) {
    std::size_t end = std::min(relative.find('/', start), relative.size());
    std::string_view part = relative.substr(start, end - start);
    if (part.empty() || part.starts_with('.')) {
      return detail_content(404, "Not Found");
    }
    start = end + 1;
  }
  return file_content(base / std::filesystem::path(std::string(relative)), ranged);
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be digits: a sign, a trailing character, an empty text or a value beyond
  // 64 bits gives nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
};

// One "bytes=" range against a body of `size` bytes: the bytes to send, nothing when the header
// asks for no single range we honour (the whole body is sent), or an unsatisfiable mark.
struct RangeAnswer {
  std::optional<ByteRange> range;
  bool unsatisfiable = false;
};

// For a body of 1000 bytes, "bytes=200-299" gives 200 to 299, "bytes=200-" gives 200 to 999,
// "bytes=-100" gives 900 to 999, and "bytes=1000-" is unsatisfiable. A list of ranges or another
// unit gives an empty answer.
RangeAnswer parse_range(std::string_view header, std::uint64_t size) {
  if (!header.starts_with("bytes=") || header.find(',') != std::string_view::npos) {
    return {};
  }
  header.remove_prefix(6);
  std::size_t dash = header.find('-');
  if (dash == std::string_view::npos) {
    return {};
  }
  auto first = parse_number(header.substr(0, dash));
  auto last = parse_number(header.substr(dash + 1));
  // With no first number, the last one counts bytes from the end. It is capped at the size, so
  // "-500" of a 100-byte body means 0 to 99 instead of wrapping below zero.
  if (!first) {
    if (!last || *last == 0 || size == 0) {
      return {std::nullopt, true};
    }
    return {ByteRange{size - std::min(*last, size), size - 1}, false};
  }
  // This also catches an empty body, so size - 1 below cannot wrap.
  if (*first >= size) {
    return {std::nullopt, true};
  }
  // An end past the body is cut to its last byte: 900-5000 of 1000 bytes becomes 900 to 999.
  return {ByteRange{*first, std::min(last.value_or(size - 1), size - 1)}, false};
}

std::string bearer_token(const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  // A missing header or another scheme yields an empty token, which then goes through the same
  // session lookup as a real one.
  return header.starts_with(kBearer) ? header.substr(kBearer.size()) : std::string();
}

}  // namespace

struct RealmServer::Impl {
  Impl(std::filesystem::path root_dir, TlsFiles tls_files, RequestLog request_log)
      : root(std::move(root_dir)),
        tls(std::move(tls_files)),
        log(std::move(request_log)),
        server(tls.cert.c_str(), tls.key.c_str()) {}

  std::filesystem::path root;
  TlsFiles tls;
  RequestLog log;
  bool raw_files = false;
  std::mutex raw_origin_mutex;
  std::string raw_origin;
  httplib::SSLServer server;
  std::uint16_t port = 0;
  std::thread listener;
  FaultTable faults;
  Sessions sessions;
  std::mutex revoked_mutex;
  // The stamp last seen on root/revoked, guarded by revoked_mutex.
  std::optional<FileStamp> revoked_stamp;

  // `hollowmere-realm revoke` replaces root/revoked; a new file ends every session.
  void revoke_if_file_changed() {
    auto stamp = file_stamp(root / "revoked");
    std::lock_guard lock(revoked_mutex);
    // Deleting the file ends no session but clears the remembered stamp, so the file counts as new
    // when it comes back.
    if (stamp && stamp != revoked_stamp) {
      sessions.revoke_all();
    }
    revoked_stamp = stamp;
  }

  void handle(const httplib::Request& request, httplib::Response& response,
              const std::string& body) {
    // Ranges are ours to apply (faults may ignore them); httplib must not cut the body again.
    const_cast<httplib::Request&>(request).ranges.clear();
    // Cleared before any early return, so a redirect or an empty reply does not log the bytes of
    // this thread's previous reply.
    body_progress = {};
    RecordedRequest recorded{request.method, request.path, {}};
    for (const auto& [name, value] : request.headers) {
      recorded.headers.emplace_back(name, value);
    }
    // Recorded ahead of faults and session checks, so refused and redirected requests are in the
    // record too.
    faults.record(std::move(recorded));
    // Held until the reply is over: send() passes it on to a streamed body's release callback, and
    // on the other paths it ends when the call returns.
    auto in_flight = faults.enter(request.path);
    // Both files are looked at before the fault is taken and the token checked, so a change made
    // just before a request already applies to it.
    faults.reload_file_if_changed(root / "faults.json");
    revoke_if_file_changed();

    std::optional<Fault> fault = faults.take(request.path);
    if (fault && fault->stall_before_answer.count() > 0) {
      faults.stall(fault->stall_before_answer);
    }
    // The target starts with a slash and keeps its query, so redirect_to is an origin without a
    // trailing slash: "/download/a?x=1" is appended whole.
    if (fault && !fault->redirect_to.empty()) {
      response.set_redirect(fault->redirect_to + request.target, 302);
      return;
    }
    Content content;
    // A fault with a status replaces the routed answer, session check included. The content type
    // is chosen from the first character of its body.
    if (fault && fault->status) {
      bool json = fault->body.starts_with('{') || fault->body.starts_with('[');
      content = text_content(*fault->status, json ? "application/json" : "text/html; charset=utf-8",
                             fault->body);
    } else {
      content = route(request, body);
    }
    // The fault goes along even when it supplied the body, so pacing, cutting and flipping apply
    // to that body as well.
    send(request, response, std::move(content), fault, std::move(in_flight));
  }

  Content route(const httplib::Request& request, const std::string& body) {
    const std::string& path = request.path;
    // In this mode nothing below is reached, so no session is asked for. substr(1) drops the
    // leading slash, because tree_content() refuses an empty first component.
    if (raw_files) {
      return request.method == "GET" ? tree_content(root / "raw", path.substr(1), true)
                                     : detail_content(405, "Method Not Allowed");
    }
    // httplib passes HEAD requests to the Get handler too; for them both flags are false and they
    // take the 405 branches.
    bool get = request.method == "GET";
    bool post = request.method == "POST";
    if (path == "/api/launcher/login") {
      return post ? login(body) : detail_content(405, "Method Not Allowed");
    }
    if (path == "/api/status" || path == "/api/news") {
      return get ? file_content(root / (path == "/api/status" ? "status.json" : "news.json"), false)
                 : detail_content(405, "Method Not Allowed");
    }
    if (path.starts_with("/download/") || path.starts_with("/media/")) {
      // For "/download/a/b.gz" the second slash is at 9, which gives the folder "download" and the
      // relative path "a/b.gz".
      std::size_t slash = path.find('/', 1);
      return get ? tree_content(root / path.substr(1, slash - 1), path.substr(slash + 1), true)
                 : detail_content(405, "Method Not Allowed");
    }
    bool known = path == "/api/launcher/me" || path == "/api/launcher/manifest" ||
                 path == "/api/launcher/ticket" || path.starts_with("/client/");
    // Unknown paths are answered before the session check, so 401 is kept for paths that do need a
    // session.
    if (!known) {
      return detail_content(404, "Not Found");
    }
    std::optional<std::string> username = sessions.username_of(bearer_token(request));
    if (!username) {
      return detail_content(401, kNoSession);
    }
    // The one POST among the session paths, so it has to come before the general GET check.
    if (path == "/api/launcher/ticket") {
      return post ? json_content(200, hm::Json{{"ticket", random_ticket(kTicketLength)},
                                               {"ttl", kTicketTtlSeconds}})
                  : detail_content(405, "Method Not Allowed");
    }
    if (!get) {
      return detail_content(405, "Method Not Allowed");
    }
    if (path == "/api/launcher/me") {
      return json_content(200, hm::Json{{"username", *username}});
    }
    if (path == "/api/launcher/manifest") {
      return file_content(root / "manifest.json", false);
    }
    // Has to be matched before the general /client/ case, which would send the catalogue with its
    // marks unreplaced.
    if (path == "/client/_extras/extras.json") {
      return catalogue_content();
    }
    // 8 is the length of "/client/": "/client/Data/patch.MPQ" becomes "Data/patch.MPQ".
    return tree_content(root / "client", std::string_view(path).substr(8), true);
  }

  // The catalogue with the raw-file server's origin written into its file addresses.
  Content catalogue_content() {
    // Not ranged, because replacing the marks changes the length and shifts the offsets.
    Content content = file_content(root / "client/_extras/extras.json", false);
    if (!content.file) {
      return content;
    }
    std::string text(content.file->size, '\0');
    // One read has to fill the whole text; a file that shrank after it was opened is answered with
    // 500 instead of a padded catalogue.
    if (::pread(content.file->fd, text.data(), text.size(), 0) !=
        static_cast<ssize_t>(text.size())) {
      return detail_content(500, "Internal Server Error");
    }
    std::string origin;
    {
      std::lock_guard lock(raw_origin_mutex);
      origin = raw_origin;
    }
    // The search resumes behind the inserted origin, so inserted text is not scanned again. While
    // no origin is set, the marks go out as they are.
    for (auto at = text.find(kRawOriginMark); at != std::string::npos && !origin.empty();
         at = text.find(kRawOriginMark, at + origin.size())) {
      text.replace(at, kRawOriginMark.size(), origin);
    }
    return text_content(200, "application/json", std::move(text));
  }

  Content login(const std::string& body) {
    auto request = hm::parse_json_strict(body);
    if (!request || !request->is_object()) {
      return detail_content(422, kBadLoginRequest);
    }
    auto username = hm::member_string(*request, "username");
    auto password = hm::member_string(*request, "password");
    if (!username || !password) {
      return detail_content(422, kBadLoginRequest);
    }
    // Read on each login, so a changed account file applies without a restart. A file that cannot
    // be opened leaves the text empty, which is not JSON, and the client gets the same 401 as for
    // a wrong password.
    std::ifstream in(root / "accounts.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto accounts = hm::parse_json_strict(text);
    std::optional<std::string> name =
        accounts ? check_login(*accounts, *username, *password) : std::nullopt;
    if (!name) {
      return detail_content(401, kWrongLogin);
    }
    // Both the session and the reply use the name check_login() returned, not the one the client
    // typed.
    return json_content(200, hm::Json{{"token", sessions.issue(*name)}, {"username", *name}});
  }

  void send(const httplib::Request& request, httplib::Response& response, Content content,
            const std::optional<Fault>& fault, std::shared_ptr<void> in_flight) {
    std::uint64_t total = content.size();
    ByteRange bytes{0, total == 0 ? 0 : total - 1};
    response.status = content.status;
    bool honour_range = content.ranged && !(fault && fault->ignore_range);
    if (honour_range && request.has_header("Range")) {
      RangeAnswer answer = parse_range(request.get_header_value("Range"), total);
      if (answer.unsatisfiable) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(total));
        response.set_content("", "text/plain");
        return;
      }
      if (answer.range) {
        bytes = *answer.range;
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(bytes.first) + "-" +
                                                 std::to_string(bytes.last) + "/" +
                                                 std::to_string(total));
      }
    }
    if (content.ranged) {
      response.set_header("Accept-Ranges", "bytes");
    }
    if (total == 0) {
      response.set_content("", content.content_type);
      return;
    }
    std::uint64_t length = bytes.last - bytes.first + 1;
    auto source = std::make_shared<Content>(std::move(content));
    auto buffer = std::make_shared<std::vector<char>>(kPieceBytes);
    auto body_fault = std::make_shared<std::optional<Fault>>(fault);
    FaultTable* hook = &faults;
    auto started = std::make_shared<std::chrono::steady_clock::time_point>();
    body_progress.length = length;
    auto piece = [source, buffer, body_fault, hook, started, first = bytes.first,
                  ports = std::pair(request.local_port, request.remote_port)](
                     std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
      const std::optional<Fault>& f = *body_fault;
      if (offset == 0 && f && f->stall_before_body.count() > 0) {
        hook->stall(f->stall_before_body);
      }
      if (offset == 0) {
        *started = std::chrono::steady_clock::now();
        body_progress.socket = connection_socket(ports.first, ports.second);
        body_progress.acknowledged_at_start = bytes_acknowledged(body_progress.socket);
      }
      std::uint64_t count = std::min<std::uint64_t>(wanted, buffer->size());
      if (f && f->bytes_per_second && *f->bytes_per_second > 0) {
        // Small pieces, each sent once the pace allows it.
        const std::uint64_t rate = *f->bytes_per_second;
        count = std::min<std::uint64_t>(count, std::max<std::uint64_t>(1, rate / 20));
        const auto due = *started + std::chrono::microseconds((offset + count) * 1'000'000 / rate);
        if (const auto now = std::chrono::steady_clock::now(); due > now) {
          hook->stall(std::chrono::ceil<std::chrono::milliseconds>(due - now));
        }
      }
      if (f && f->cut_after) {
        if (offset >= *f->cut_after) {
          return false;
        }
        count = std::min<std::uint64_t>(count, *f->cut_after - offset);
      }
      std::uint64_t position = first + offset;
      if (source->file) {
        ssize_t got =
            ::pread(source->file->fd, buffer->data(), count, static_cast<off_t>(position));
        if (got <= 0) {
          return false;
        }
        count = static_cast<std::uint64_t>(got);
      } else {
        std::copy_n(source->text.data() + position, count, buffer->data());
      }
      if (f && f->flip_at && *f->flip_at >= position && *f->flip_at < position + count) {
        (*buffer)[*f->flip_at - position] ^= static_cast<char>(0xFF);
      }
      if (!sink.write(buffer->data(), count)) {
        return false;
      }
      body_progress.handed += count;
      return true;
    };
    if (fault && fault->no_length) {
      response.set_chunked_content_provider(
          source->content_type,
          [piece, length](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= length) {
              sink.done();
              return true;
            }
            return piece(offset, length - offset, sink);
          },
          [in_flight](bool) {});
      return;
    }
    response.set_content_provider(length, source->content_type, piece, [in_flight](bool) {});
  }
};

RealmServer::RealmServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RealmServer::~RealmServer() {
  // Stalls are ended first, as a worker sleeping in one would hold up the join. Joining before
  // impl_ is destroyed matters because the handlers use a plain pointer to it.
  impl_->faults.stop();
  impl_->server.stop();
  if (impl_->listener.joinable()) {
    impl_->listener.join();
  }
}

hm::Result<std::unique_ptr<RealmServer>> RealmServer::start(const std::filesystem::path& root,
                                                            std::uint16_t port, RequestLog log) {
  return start_serving(root, port, std::move(log), false);
}

hm::Result<std::unique_ptr<RealmServer>> RealmServer::start_raw_files(
    const std::filesystem::path& root, std::uint16_t port, RequestLog log) {
  return start_serving(root, port, std::move(log), true);
}

void RealmServer::set_raw_file_origin(std::string origin) {
  std::lock_guard lock(impl_->raw_origin_mutex);
  impl_->raw_origin = std::move(origin);
}

hm::Result<std::unique_ptr<RealmServer>> RealmServer::start_serving(
    const std::filesystem::path& root, std::uint16_t port, RequestLog log, bool raw_files) {
  // A client that hangs up mid-body (a paused download) must not kill the process hosting us.
  std::signal(SIGPIPE, SIG_IGN);
  auto tls = ensure_tls(root);
  if (!tls) {
    return hm::fail(tls.error().text);
  }
  auto impl = std::make_unique<Impl>(std::filesystem::absolute(root), *tls, std::move(log));
  impl->raw_files = raw_files;
  if (!impl->server.is_valid()) {
    return hm::fail("cannot load the certificate in " + tls->cert.parent_path().string());
  }
  Impl* self = impl.get();
  httplib::SSLServer& server = impl->server;
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  server.Get(".*", [self](const httplib::Request& request, httplib::Response& response) {
    self->handle(request, response, {});
  });
  // POST bodies are read here: a POST without Content-Length (the ticket request) has no body,
  // where httplib alone would wait for one until its read timeout.
  server.Post(".*", [self](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) {
    std::string body;
    if (request.has_header("Content-Length") || request.has_header("Transfer-Encoding")) {
      reader([&body](const char* data, std::size_t length) {
        body.append(data, length);
        return body.size() <= kMaxRequestBody;
      });
    }
    self->handle(request, response, body);
  });
  if (self->log) {
    server.set_logger([self](const httplib::Request& request, const httplib::Response& response) {
      std::uint64_t bytes =
          response.body.empty() ? body_progress.delivered() : response.body.size();
      self->log(request.method + " " + request.path + " " + std::to_string(response.status) + " " +
                std::to_string(bytes));
    });
  }
  self->revoked_stamp = file_stamp(self->root / "revoked");
  int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                        : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    return hm::fail("cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  impl->port = static_cast<std::uint16_t>(bound);
  impl->listener = std::thread([&server] { server.listen_after_bind(); });
  // stop() only takes effect once the listener runs; wait for it so the destructor cannot hang.
  while (!server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::unique_ptr<RealmServer>(new RealmServer(std::move(impl)));
}

std::string RealmServer::origin() const {
  return "https://" + std::string(kServerHost) + ":" + std::to_string(impl_->port);
}

std::uint16_t RealmServer::port() const {
  return impl_->port;
}

std::filesystem::path RealmServer::ca_file() const {
  return impl_->tls.ca;
}

Faults& RealmServer::faults() {
  return impl_->faults;
}

void RealmServer::revoke_tokens() {
  impl_->sessions.revoke_all();
}

}  // namespace hm::realm
