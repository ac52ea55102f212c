// The dev realm's HTTPS site, in-process: the launcher API, the client file tree, the update
// description and news pictures of a realm folder (see demo_realm.hpp), with the test hook. A
// second server on the same folder can stand in for the raw-file host of improvement files: it
// serves root/raw/ without a session.
// start() and every member may be called from any thread; requests are answered on the server's
// own worker threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/build_identity.hpp"
#include "base/result.hpp"
#include "realm/faults.hpp"

namespace hm::realm {

// Receives one line per answered request: method, path, status, body bytes. Never a header value.
using RequestLog = std::function<void(const std::string& line)>;

// Written in place of the raw-file host's origin in _extras/extras.json ("{raw}/owner/repo/…");
// publish finds those files under root/raw/.
inline constexpr std::string_view kRawOriginMark = "{raw}";

// The host of every origin(): the Windows tests name it "localhost", since Wine's WinHTTP
// refuses a certificate for an IP address (the realm's names both).
inline constexpr std::string_view kServerHost = build::kForWindows ? "localhost" : "127.0.0.1";

class RealmServer {
 public:
  // Serves `root` over HTTPS on 127.0.0.1 (port 0: any free port). Creates root/tls/ (a private
  // test CA and a server certificate for 127.0.0.1 and localhost) on first start.
  static hm::Result<std::unique_ptr<RealmServer>> start(const std::filesystem::path& root,
                                                        std::uint16_t port = 0,
                                                        RequestLog log = {});
  // The raw-file host: GET of any path serves root/raw/<path>, token or not, nothing else.
  static hm::Result<std::unique_ptr<RealmServer>> start_raw_files(const std::filesystem::path& root,
                                                                  std::uint16_t port = 0,
                                                                  RequestLog log = {});
  // The catalogue's file addresses that begin with kRawOriginMark are served with this origin in
  // its place (the raw-file server's, known only once it listens).
  void set_raw_file_origin(std::string origin);
  // Ends running stalls, stops listening and joins the workers (one whose client still holds an
  // idle connection ends once the client closes it, or after the keep-alive time).
  ~RealmServer();
  RealmServer(const RealmServer&) = delete;
  RealmServer& operator=(const RealmServer&) = delete;

  std::string origin() const;  // "https://" kServerHost ":PORT"
  std::uint16_t port() const;
  std::filesystem::path ca_file() const;  // PEM of the test CA
  Faults& faults();
  // Every token issued so far answers 401 from now on.
  void revoke_tokens();

  struct Impl;

 private:
  static hm::Result<std::unique_ptr<RealmServer>> start_serving(const std::filesystem::path& root,
                                                                std::uint16_t port, RequestLog log,
                                                                bool raw_files);
  explicit RealmServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hm::realm
