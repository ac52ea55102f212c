// The paced socket's buffer size from its pace and round trip.
#include "site/receive_buffer.hpp"

#include <algorithm>

namespace hm {

std::size_t receive_buffer_bytes(const ReceiveBuffer& buffer,
                                 std::chrono::microseconds round_trip) {
  constexpr std::uint64_t kRoundTripsHeld = 2;
  constexpr std::uint64_t kMostBytes = 64ULL << 20;  // far above any pace's need, never overflows
  const std::uint64_t micros = std::clamp<std::int64_t>(round_trip.count(), 0, 10'000'000);
  const std::uint64_t rate = std::min<std::uint64_t>(buffer.bytes_per_second, kMostBytes);
  const std::uint64_t needed = rate * micros / 1'000'000 * kRoundTripsHeld;
  return static_cast<std::size_t>(
      std::max<std::uint64_t>(std::min(needed, kMostBytes), buffer.least));
}

}  // namespace hm
