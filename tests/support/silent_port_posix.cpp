// The silent port on POSIX sockets.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/silent_port.hpp"

namespace hm::test {

SilentPort::SilentPort(bool listening)
    : socket_(static_cast<std::uintptr_t>(::socket(AF_INET, SOCK_STREAM, 0))) {
  const int fd = static_cast<int>(socket_);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  // Port 0 in the zeroed address makes the system choose a free port, and getsockname writes that
  // choice back over the same address.
  EXPECT_EQ(::bind(fd, raw, length), 0);
  EXPECT_EQ(::getsockname(fd, raw, &length), 0);
  port_ = ntohs(address.sin_port);
  // Nothing calls accept: the kernel completes the TCP connection by itself, so a client connects
  // and then waits.
  if (listening) {
    EXPECT_EQ(::listen(fd, 8), 0);
  }
}

SilentPort::~SilentPort() {
  ::close(static_cast<int>(socket_));
}

}  // namespace hm::test
