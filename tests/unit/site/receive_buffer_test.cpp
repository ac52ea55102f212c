// The paced socket's buffer: enough for the pace over two round trips, never below its floor,
// and sane for absurd round trips or paces.
#include "site/receive_buffer.hpp"

#include <gtest/gtest.h>

namespace hm {
namespace {

TEST(ReceiveBuffer, HoldsTwoRoundTripsOfThePaceAboveItsFloor) {
  using std::chrono::microseconds;
  struct Case {
    std::uint64_t pace;
    std::size_t least;
    microseconds round_trip;
    std::size_t bytes;
  };
  const Case cases[] = {
      {2'500'000, 156'250, microseconds(40), 156'250},                   // loopback: the floor
      {2'500'000, 156'250, microseconds(100'000), 500'000},              // a distant realm
      {2'500'000, 156'250, microseconds(0), 156'250},                    // not measured yet
      {2'500'000, 156'250, microseconds(-5), 156'250},                   // nonsense from the kernel
      {100'000'000'000, 65'536, microseconds(60'000'000), 64ULL << 20},  // capped, no overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(receive_buffer_bytes({.bytes_per_second = c.pace, .least = c.least}, c.round_trip),
              c.bytes)
        << c.pace << " B/s over " << c.round_trip.count() << " us";
  }
}

}  // namespace
}  // namespace hm
