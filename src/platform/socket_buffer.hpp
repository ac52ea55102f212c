// The one socket setting the HTTP client makes itself: a cap on a socket's receive buffer, so
// the kernel holds at most about that many bytes that the reader has not taken yet; and the
// connection's round trip, which sizes that cap. Any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace hm {

// Caps the receive buffer of the socket `fd` at about `bytes` (the kernel may round it; a cap
// above the system's maximum gets the maximum). Call it before the socket connects, so the
// connection's window is sized for it. False when the system refused.
bool cap_receive_buffer(int fd, std::size_t bytes);

// The kernel's smoothed round-trip time of the connected TCP socket `fd`.
std::optional<std::chrono::microseconds> round_trip_time(int fd);

}  // namespace hm
