// The bytes done of a transfer that fails on the way, against the dev realm's faults: what the
// ".part" file holds stays counted while the file waits to be tried again and while the next
// attempt reads it back; the count falls only by bytes that are gone and come again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "download_fixture.hpp"
#include "transfer/progress.hpp"
#include "transfer/transfer_pass.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using test::DownloadTest;
using test::file_bytes;

constexpr std::uint64_t kSize = 200'000;

// Every tick of the pass (none thinned out), and for each retry what the ".part" held then.
struct Ticks {
  std::mutex mutex;
  std::vector<ProgressTick> all;
  std::vector<std::uint64_t> retry_done;
  std::vector<std::uint64_t> retry_on_disk;
};

using Shape = std::function<void(realm::Fault&)>;

struct Case {
  const char* name;
  std::vector<Shape> faults;  // on the file's path, in order
  std::uint64_t fall;         // the bytes the count may lose on the way: those fetched again
};

Shape cut_after(std::uint64_t bytes, std::uint64_t times) {
  return [=](realm::Fault& f) {
    f.cut_after = bytes;
    f.times = times;
  };
}

const Case kCases[] = {
    {"a cut connection, then a server that answers 500 twice",
     {cut_after(60'000, 1),
      [](realm::Fault& f) {
        f.status = 500;
        f.times = 2;
      }},
     0},
    {"two cut connections", {cut_after(70'000, 2)}, 0},
    {"a cut connection, then a server that ignores the range",
     {cut_after(60'000, 1),
      [](realm::Fault& f) {
        f.ignore_range = true;
        f.times = 1;
      }},
     60'000},
    {"a damaged file, fetched again from the start",
     {[](realm::Fault& f) {
       f.flip_at = 1'000;
       f.times = 1;
     }},
     kSize},
};

TEST_F(DownloadTest, TheCountFallsOnlyByBytesThatAreFetchedAgain) {
  const std::string bytes = file_bytes(kSize, 7);
  publish({{"Data/a.MPQ", bytes}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    faults().clear();
    fs::remove_all(client());
    for (const Shape& shape : c.faults) {
      add_fault("/client/Data/a.MPQ", shape);
    }
    const TransferItem item = client_item("Data/a.MPQ", bytes);

    Ticks ticks;
    ProgressTracker tracker(
        [&](const ProgressTick& tick) {
          std::lock_guard lock(ticks.mutex);
          ticks.all.push_back(tick);
          if (tick.retrying) {
            std::error_code error;
            const std::uint64_t on_disk = fs::file_size(item.part, error);
            ticks.retry_done.push_back(tick.done);
            ticks.retry_on_disk.push_back(error ? 0 : on_disk);
          }
        },
        std::chrono::milliseconds(0), kSize, 0);
    const std::atomic<bool> cancel{false};
    auto passed =
        TransferPass(context(), cancel, tracker, {}).run(1, [&](std::size_t) { return item; });
    ASSERT_TRUE(passed) << passed.error().text;
    EXPECT_EQ(test::read_file(item.final_path), bytes);

    std::uint64_t fall = 0;
    for (std::size_t i = 1; i < ticks.all.size(); ++i) {
      if (ticks.all[i].done < ticks.all[i - 1].done) {
        fall += ticks.all[i - 1].done - ticks.all[i].done;
      }
    }
    // Between two ticks the bytes fetched again have begun to come back: a fall is at most theirs.
    if (c.fall == 0) {
      EXPECT_EQ(fall, 0U);
    } else {
      EXPECT_GT(fall, 0U);
      EXPECT_LE(fall, c.fall);
    }
    EXPECT_EQ(ticks.retry_done, ticks.retry_on_disk)
        << "a file waiting to be tried again counts what its .part holds";
    ASSERT_FALSE(ticks.all.empty());
    EXPECT_EQ(ticks.all.back().done, kSize);
  }
}

}  // namespace
}  // namespace hm
