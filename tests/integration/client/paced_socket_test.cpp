// A paced transfer caps its socket's receive buffer at 1/16 s of its share of the pace (loopback's
// round trip needs less): read back from the very socket libcurl receives on, while it runs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <optional>

#include "download_fixture.hpp"
#include "site/http.hpp"
#include "transfer/fetcher.hpp"

namespace hm {
namespace {

// SO_RCVBUF of this process's socket connected to `port` on loopback, if there is one.
std::optional<int> receive_buffer_towards(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_family != AF_INET || ntohs(peer.sin_port) != port) {
      continue;
    }
    int size = 0;
    length = sizeof(size);
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length) == 0) {
      return size;
    }
  }
  return std::nullopt;
}

class PacedSocketTest : public test::DownloadTest {};

TEST_F(PacedSocketTest, TheReceiveBufferHoldsASixteenthOfASecondOfTheTransfersShare) {
  const std::string name = "Data/paced.MPQ";
  const std::string bytes = test::file_bytes(256 * 1024, 3);
  publish({{name, bytes}});
  std::filesystem::create_directories(client() / "Data");
  const std::string origin = fixture().realm.site_origin;
  const int port = std::stoi(origin.substr(origin.rfind(':') + 1));
  const TransferItem item = client_item(name, bytes);

  struct Case {
    std::uint64_t pace;
    std::size_t sharers;
    int share;
  };
  for (const Case c : {Case{8'000'000, 4, 125'000}, Case{4'000'000, 1, 250'000}}) {
    std::filesystem::remove(item.part);
    auto http = http_client(context());
    ASSERT_TRUE(http) << http.error().text;
    std::atomic<bool> cancel{false};
    Pacer pacer;
    std::optional<int> seen;
    const FetchJob job{.http = *http,
                       .item = item,
                       .cancel = cancel,
                       .abandon = nullptr,
                       .sink =
                           [&](std::uint64_t, bool) {
                             if (!seen) {
                               seen = receive_buffer_towards(port);
                             }
                           },
                       .read_back = {},
                       .restart = {},
                       .pacer = &pacer,
                       .pace_bytes_per_second = c.pace,
                       .pace_sharers = c.sharers};
    auto fetched = fetch_file(job);
    ASSERT_TRUE(fetched) << fetched.error().text;
    ASSERT_TRUE(seen.has_value()) << c.share;
    // Linux doubles the figure asked for, for its own bookkeeping.
    EXPECT_GE(*seen, c.share);
    EXPECT_LE(*seen, 2 * c.share);
  }
}

}  // namespace
}  // namespace hm
