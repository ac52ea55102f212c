// Finds a connection's socket among the process's descriptors and reads its TCP counters.
#include "realm/delivered_bytes.hpp"

#include <arpa/inet.h>
#include <linux/tcp.h>  // glibc's tcp_info lacks the acknowledged-bytes count
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>

namespace hm::realm {

namespace {

// Finds one of the process's own sockets by its pair of ports and asks the kernel how much its
// peer has acknowledged. connection_socket walks the open descriptors and has_ports compares both
// ends through port_of. The descriptor is only borrowed: its owner still closes it, and
// bytes_acknowledged has to be called while it is open.
int port_of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// A listening socket on the same local port has no peer, so getpeername fails and it is not
// mistaken for the connection.
bool has_ports(int fd, int local_port, int remote_port) {
  sockaddr_storage local{};
  sockaddr_storage remote{};
  socklen_t local_size = sizeof local;
  socklen_t remote_size = sizeof remote;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) == 0 &&
         port_of(local) == local_port &&
         ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remote_size) == 0 &&
         port_of(remote) == remote_port;
}

}  // namespace

int connection_socket(int local_port, int remote_port) {
  std::error_code error;
  // If the directory can't be opened, the error overload gives an empty range and the result is
  // -1.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string name = entry.path().filename().string();
    const int fd = std::atoi(name.c_str());
    std::error_code link_error;
    const auto target = std::filesystem::read_symlink(entry.path(), link_error);
    if (!link_error && target.string().starts_with("socket:") &&
        has_ports(fd, local_port, remote_port)) {
      return fd;
    }
  }
  return -1;
}

std::optional<std::uint64_t> bytes_acknowledged(int fd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  // Accepts the -1 of connection_socket, so a connection that was not found gives no count.
  if (fd < 0 || ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) {
    return std::nullopt;
  }
  return info.tcpi_bytes_acked;
}

}  // namespace hm::realm
