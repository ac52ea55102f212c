// fetch_file while the server holds the reply: a pause or an abandon must end the transfer at
// once, not when the read limit runs out.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "download_fixture.hpp"
#include "site/http.hpp"
#include "transfer/fetcher.hpp"

namespace hm {
namespace {

using namespace std::chrono_literals;

class FetchStopTest : public test::DownloadTest {};

TEST_F(FetchStopTest, PauseOrAbandonEndsAStalledTransfer) {
  const std::string name = "Data/stalled.MPQ";
  const std::string bytes = test::file_bytes(64 * 1024, 1);
  publish({{name, bytes}});
  // The limits are far longer than the test's deadline: only the stop can end it in time.
  context().tunables.read_timeout = 30s;
  const TransferItem item = client_item(name, bytes);

  struct Case {
    const char* name;
    bool by_pause;
  };
  for (const Case c : {Case{"pause", true}, Case{"abandon", false}}) {
    add_fault("/client/" + name, [](realm::Fault& f) {
      f.stall_before_body = 60s;
      f.times = 1;
    });
    auto http = http_client(context());
    ASSERT_TRUE(http) << http.error().text;
    std::atomic<bool> pause{false};
    std::atomic<bool> abandon{false};
    const FetchJob job{.http = *http,
                       .item = item,
                       .cancel = pause,
                       .abandon = &abandon,
                       .sink = [](std::uint64_t, bool) {},
                       .read_back = {},
                       .restart = {}};
    std::filesystem::create_directories(client() / "Data");
    auto fetched = std::async(std::launch::async, [&job] { return fetch_file(job); });
    (c.by_pause ? pause : abandon) = true;
    // A deadline for a hang, not a measure of speed.
    ASSERT_EQ(fetched.wait_for(10s), std::future_status::ready) << c.name;
    auto result = fetched.get();
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().text, kPaused) << c.name;
  }
}

}  // namespace
}  // namespace hm
