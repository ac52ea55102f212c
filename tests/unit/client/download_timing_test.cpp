// The engine's time-driven parts on injected clocks: the shared transfer pace, the progress
// events (at most one per 0.5 s for the whole run, the speed over a second of data, a retry told
// at once and keeping what is on disk), and the abandon signal waking a wait.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "client/download.hpp"
#include "core/pacer.hpp"
#include "support/test_context.hpp"
#include "transfer/abandon.hpp"
#include "transfer/progress.hpp"

namespace hm {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Pacer, SharesOneRateBetweenTransfersWithAQuarterSecondOfCredit) {
  Pacer pacer;
  const Clock::time_point start{10s};
  constexpr std::uint64_t kRate = 10'000'000;

  // Two transfers of 10 MB, chunk by chunk, on an infinitely fast line: all their waits end no
  // sooner than 2 s of pacing less the 250 ms credit.
  Clock::time_point now = start;
  Clock::duration last_wait{};
  for (int chunk = 0; chunk < 2 * 100; ++chunk) {
    last_wait = pacer.book(100'000, kRate, now);
  }
  EXPECT_EQ(last_wait, 1750ms);

  // After a long lull only the credit is earned back: a 1 MB chunk waits 100 ms less 250 ms.
  now = start + 60s;
  EXPECT_EQ(pacer.book(1'000'000, kRate, now), 0ms);
  EXPECT_EQ(pacer.book(2'000'000, kRate, now), 50ms);

  // A transfer that keeps to the pace never waits more than its own chunk.
  Pacer steady;
  for (int chunk = 0; chunk < 10; ++chunk) {
    auto wait = steady.book(1'000'000, kRate, start + chunk * 100ms);
    EXPECT_LE(wait, 100ms);
  }
  EXPECT_EQ(steady.book(5'000'000'000, 0, start), 0ms) << "rate 0 is unpaced";
}

class ProgressTrackerTest : public ::testing::Test {
 protected:
  Clock::time_point now_{100s};
  test::RecordingEvents events_;
  ProgressTracker tracker_{
      [this](const ProgressTick& tick) { events_.progress(download_progress(tick)); }, 500ms,
      10'000, 1'000, [this] { return now_; }};

  std::vector<Json> payloads() const {
    std::vector<Json> out;
    for (const auto& sent : events_.sent()) {
      EXPECT_EQ(sent.name, "progress");
      out.push_back(sent.payload);
    }
    return out;
  }
};

TEST_F(ProgressTrackerTest, EmitsAtMostTwicePerSecondWithPhaseDoneAndSpeed) {
  tracker_.report("big", 300, false);  // re-read from the .part file
  now_ += 100ms;
  tracker_.report("big", 500, true);  // the first received bytes start the speed sample
  EXPECT_TRUE(events_.sent().empty()) << "less than 0.5 s since the tracker began";

  now_ += 400ms;
  tracker_.report("small", 200, true);
  now_ += 499ms;
  tracker_.report("big", 1000, false);
  now_ += 101ms;
  tracker_.report("big", 1000, true);  // the sample spans a second now

  const auto sent = payloads();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0], (Json{{"phase", "download"},
                           {"done", 2000},
                           {"total", 10'000},
                           {"file", "small"},
                           {"speed", 0}}))
      << "no speed before a second of received data";
  EXPECT_EQ(sent[1], (Json{{"phase", "download"},
                           {"done", 4000},
                           {"total", 10'000},
                           {"file", "big"},
                           {"speed", 1200}}))
      << "speed counts fresh bytes only: 1200 in 1 s";
}

TEST_F(ProgressTrackerTest, ResumePhaseAndFinishedOrRestartedFiles) {
  tracker_.report("a", 400, true);
  tracker_.report("b", 600, true);
  tracker_.finish_file("a", 400);  // its bytes move into the base
  tracker_.restart_file("b");      // a new attempt starts from zero
  now_ += 500ms;
  tracker_.report("c", 50, false);
  const auto sent = payloads();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0]["phase"], "resume");
  EXPECT_EQ(sent[0]["done"], 1'000 + 400 + 50);
}

TEST_F(ProgressTrackerTest, ARetrySaysSoAtOnceKeepsWhatIsOnDiskAndForgetsTheSpeed) {
  tracker_.report("big", 100, true);
  now_ += 1500ms;
  tracker_.report("big", 3000, true);
  ASSERT_EQ(payloads().back()["speed"], 2000);

  now_ += 100ms;  // sooner than the interval: a retry is told at once
  tracker_.retrying("big");
  now_ += 500ms;
  tracker_.report("big", 3100, false);  // the next attempt reads its .part back
  tracker_.read_back("big");
  now_ += 500ms;
  tracker_.report("big", 700, true);  // and goes on from there
  const auto sent = payloads();
  ASSERT_EQ(sent.size(), 4U);
  EXPECT_EQ(sent[1], (Json{{"phase", "download"},
                           {"done", 4100},
                           {"total", 10'000},
                           {"file", "big"},
                           {"speed", 0},
                           {"retry", true}}))
      << "the .part keeps the bytes: they stay counted while the file waits";
  EXPECT_EQ(sent[2]["phase"], "resume");
  EXPECT_EQ(sent[2]["done"], 4100) << "reading the .part back counts none of it twice";
  EXPECT_EQ(
      sent[3],
      (Json{
          {"phase", "download"}, {"done", 4800}, {"total", 10'000}, {"file", "big"}, {"speed", 0}}))
      << "no speed until a new second of data; no retry member once bytes flow";
}

// After a retry the .part is read back: until then what it held counts; then what it holds now.
TEST_F(ProgressTrackerTest, AfterARetryTheFileCountsWhatItsPartHolds) {
  struct Case {
    const char* name;
    std::uint64_t read_back;  // bytes the next attempt finds in the .part
    bool finished;            // whether it has read all of it yet
    std::uint64_t done;
  };
  const Case cases[] = {
      {"halfway through the read-back", 1'000, false, 1'000 + 3'000},
      {"the .part read back whole", 3'000, true, 1'000 + 3'000},
      {"a .part cut short meanwhile", 1'000, true, 1'000 + 1'000},
      {"a .part gone meanwhile", 0, true, 1'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.name;
    tracker_.report(file, 3'000, true);
    tracker_.retrying(file);
    tracker_.report(file, c.read_back, false);
    if (c.finished) {
      tracker_.read_back(file);
    }
    tracker_.retrying(file);  // told at once, with the count as it stands
    EXPECT_EQ(payloads().back()["done"], c.done);
    tracker_.finish_file(file, 0);  // out of the next case's way
  }
}

TEST(AbandonSignal, WakesAWaitAtOnce) {
  AbandonSignal signal;
  EXPECT_TRUE(signal.wait_for(1ms)) << "an unraised wait runs its course";
  auto waiting = std::async(std::launch::async, [&signal] { return signal.wait_for(1h); });
  signal.raise();
  ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready) << "the wait was not woken";
  EXPECT_FALSE(waiting.get());
  EXPECT_TRUE(signal.raised());
  EXPECT_FALSE(signal.wait_for(1h)) << "a raised signal does not wait";
}

}  // namespace
}  // namespace hm
