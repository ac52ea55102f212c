// A loopback TCP port for the no-connection cases: it either refuses connections (bound, not
// listening) or accepts them into the backlog and never says a word. silent_port_posix.cpp and
// silent_port_windows.cpp hold the system's socket calls.
#pragma once

#include <cstdint>
#include <string>

namespace hm::test {

class SilentPort {
 public:
  explicit SilentPort(bool listening);
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  // "https://127.0.0.1:PORT": no TLS handshake ever completes there, so no name is needed.
  [[nodiscard]] std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  std::uintptr_t socket_;
  int port_ = 0;
};

}  // namespace hm::test
