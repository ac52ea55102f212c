// The dev realm's HTTPS site, in-process: the launcher API, the client file tree, the update
// description and news pictures of a realm folder (see demo_realm.hpp), with the test hook.
// start() and every member may be called from any thread; requests are answered on the server's
// own worker threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "realm/faults.hpp"

namespace hm::realm {

// Receives one line per answered request: method, path, status, body bytes. Never a header value.
using RequestLog = std::function<void(const std::string& line)>;

class RealmServer {
 public:
  // Serves `root` over HTTPS on 127.0.0.1 (port 0: any free port). Creates root/tls/ (a private
  // test CA and a server certificate for 127.0.0.1 and localhost) on first start.
  static hm::Result<std::unique_ptr<RealmServer>> start(const std::filesystem::path& root,
                                                        std::uint16_t port = 0,
                                                        RequestLog log = {});
  // Ends running stalls, stops listening and joins the workers.
  ~RealmServer();
  RealmServer(const RealmServer&) = delete;
  RealmServer& operator=(const RealmServer&) = delete;

  std::string origin() const;  // "https://127.0.0.1:PORT"
  std::uint16_t port() const;
  std::filesystem::path ca_file() const;  // PEM of the test CA
  Faults& faults();
  // Every token issued so far answers 401 from now on.
  void revoke_tokens();

  struct Impl;

 private:
  explicit RealmServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hm::realm
