// How much a paced connection's socket may hold that its reader has not taken yet. Reading slowly
// is what paces the server, so the socket is full whenever the reader waits, and all of it is lost
// at a kill: the buffer is kept to what the pace needs over the connection's round trip.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace hm {

struct ReceiveBuffer {
  std::uint64_t bytes_per_second = 0;  // the reader's pace; 0 leaves the kernel's own buffer
  std::size_t least = 0;               // the size before the round trip is known, and the floor
};

// The socket buffer for `buffer` once the connection's smoothed round trip is known: two round
// trips of the pace (the kernel advertises about half its buffer as the window), at least
// `least`.
std::size_t receive_buffer_bytes(const ReceiveBuffer& buffer, std::chrono::microseconds round_trip);

}  // namespace hm
