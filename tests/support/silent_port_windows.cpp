// The silent port on Winsock.
#include <winsock2.h>

#include <gtest/gtest.h>

#include "support/silent_port.hpp"

namespace hm::test {

namespace {

SOCKET loopback_socket() {
  // Winsock must be started before any socket call. The static runs WSAStartup once per process
  // and keeps its result for later calls.
  static const int started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data);
  }();
  EXPECT_EQ(started, 0);
  return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

}  // namespace

SilentPort::SilentPort(bool listening) : socket_(loopback_socket()) {
  const auto socket = static_cast<SOCKET>(socket_);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  // The zeroed address asks for port 0, so the system picks a free one; only getsockname tells
  // which, in network byte order.
  EXPECT_EQ(::bind(socket, raw, length), 0);
  EXPECT_EQ(::getsockname(socket, raw, &length), 0);
  port_ = ::ntohs(address.sin_port);
  if (listening) {
    EXPECT_EQ(::listen(socket, 8), 0);
  }
}

SilentPort::~SilentPort() {
  ::closesocket(static_cast<SOCKET>(socket_));
}

}  // namespace hm::test
