// How many bytes of a connection its peer really received: the kernel's count of acknowledged
// bytes. A reply cut short by its client (a kill, a pause) is logged with this count, since bytes
// handed to the socket may still sit in the server's own send buffer and never leave it.
#pragma once

#include <cstdint>
#include <optional>

namespace hm::realm {

// The open TCP socket of this process connected from `local_port` to a peer at `remote_port`
// (both on loopback), or -1.
int connection_socket(int local_port, int remote_port);

// Bytes the peer of TCP socket `fd` has acknowledged since the connection opened.
std::optional<std::uint64_t> bytes_acknowledged(int fd);

}  // namespace hm::realm
