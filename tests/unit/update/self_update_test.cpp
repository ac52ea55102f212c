// The self_update command's order against a scripted updater and a hand-driven clock: when it
// asks nothing, when it stays silent, how often it tells the page, and what the slot looks like
// after each ending.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "support/test_context.hpp"
#include "update/self_update.hpp"

namespace hm {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One step of a scripted download. `length` is the size of this piece alone, not the sum so far,
// and `total` is 0 when the size was not announced.
struct Piece {
  std::chrono::milliseconds at;  // clock time when it arrives, from the first event
  std::uint64_t length;
  std::uint64_t total;
};

// Plays the updater from the public fields, which a test sets before the run, and counts the
// calls. It moves the shared clock itself, so time passes only when a piece arrives and no test
// has to sleep.
class ScriptedUpdater final : public Updater {
 public:
  explicit ScriptedUpdater(Clock::time_point& clock) : clock_(clock) {}

  Result<std::optional<UpdateOffer>> check() override {
    ++checks;
    // Runs after the command has asked for an offer and before it gets the answer, which is the
    // moment when another job could take the slot.
    if (on_check) {
      on_check();
    }
    return offer;
  }
  Result<void> download_and_install(const UpdateOffer& /*offer*/,
                                    const PieceSink& on_piece) override {
    ++installs;
    // Taken once, so each `at` counts from the start of this download and not from the previous
    // piece. A second run carries on from wherever the clock stopped.
    const auto start = clock_;
    for (const auto& piece : pieces) {
      clock_ = start + piece.at;
      on_piece(piece.length, piece.total);
    }
    // Returned after all pieces were delivered, so a failing install still reports its progress
    // first.
    return installed;
  }
  void restart() override { ++restarts; }

  Result<std::optional<UpdateOffer>> offer =
      std::optional<UpdateOffer>(UpdateOffer{"0.6.0", "", "https://x/p.tar.gz", ""});
  std::function<void()> on_check;
  std::vector<Piece> pieces;
  // Default-constructed, this is a success; a test assigns an error to make the install fail.
  Result<void> installed;
  int checks = 0;
  int installs = 0;
  int restarts = 0;

 private:
  Clock::time_point& clock_;
};

class SelfUpdateTest : public testing::Test {
 protected:
  Result<void> run() {
    // The clock is passed as a function, so the command sees the time the updater has just set and
    // not a copy from the start of the run.
    return run_self_update(test_.state.jobs, test_.events, updater_, [this] { return clock_; });
  }
  std::vector<Json> events() const {
    std::vector<Json> payloads;
    for (const auto& sent : test_.events.sent()) {
      EXPECT_EQ(sent.name, "update");
      payloads.push_back(sent.payload);
    }
    return payloads;
  }
  static Json event(std::uint64_t done, std::uint64_t total) {
    return to_json(UpdateProgress{"0.6.0", done, total});
  }

  test::TestContext test_;
  Clock::time_point clock_{};
  ScriptedUpdater updater_{clock_};
};

TEST_F(SelfUpdateTest, BusyAtTheStartAsksNothing) {
  // The claim has to stay in a named variable: the slot is freed when it is destroyed, and run()
  // would then find it idle.
  auto download = test_.state.jobs.claim(JobKind::kDownload);
  ASSERT_TRUE(run());
  EXPECT_EQ(updater_.checks, 0);
  EXPECT_TRUE(events().empty());
}

TEST_F(SelfUpdateTest, EndsSilentlyWhenThereIsNothingToDo) {
  struct Case {
    std::string name;
    Result<std::optional<UpdateOffer>> offer;
    bool slot_taken_meanwhile;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases{
      {"no update", std::optional<UpdateOffer>(), false, std::nullopt},
      {"download started meanwhile", updater_.offer, true, std::nullopt},
      {"check failed", fail(ErrorCode::kNetwork, "Нет связи с сервером."), false,
       "Нет связи с сервером."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    updater_.offer = c.offer;
    // Declared inside the loop so that the claim outlives the busy() check below and is released
    // before the next case, which expects a free slot.
    std::optional<JobSlot::Claim> other;
    // Set again on each pass because it refers to this pass's `c` and `other`.
    updater_.on_check = [&] {
      if (c.slot_taken_meanwhile) {
        other.emplace(test_.state.jobs.claim(JobKind::kDownload));
      }
    };
    auto result = run();
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().text, *c.error);
    } else {
      EXPECT_TRUE(result);
    }
    EXPECT_EQ(updater_.installs, 0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(test_.state.jobs.busy(), c.slot_taken_meanwhile);
  }
}

TEST_F(SelfUpdateTest, TellsThePageAtMostOncePer150MillisecondsWithTheAnnouncedTotal) {
  struct Case {
    std::string name;
    std::uint64_t total;
  };
  for (const Case& c : {Case{"length announced", 1000}, Case{"no length", 0}}) {
    SCOPED_TRACE(c.name);
    // Each case needs its own context: a successful run leaves the slot claimed, and the events of
    // both cases would pile up in one list.
    test::TestContext fresh;
    updater_.pieces = {{0ms, 100, c.total},   {100ms, 100, c.total}, {149ms, 100, c.total},
                       {150ms, 100, c.total}, {299ms, 100, c.total}, {300ms, 100, c.total},
                       {600ms, 100, c.total}};
    auto result =
        run_self_update(fresh.state.jobs, fresh.events, updater_, [this] { return clock_; });
    ASSERT_TRUE(result);
    std::vector<Json> sent;
    for (const auto& s : fresh.events.sent()) {
      sent.push_back(s.payload);
    }
    // The opening 0 of 0 goes out before any piece and starts the 150 ms wait, so the pieces at 0,
    // 100 and 149 ms are only added up. At 150 ms the sum is 400 and is sent; 299 ms is 149 ms
    // later and stays silent; 300 ms sends 600 and 600 ms sends 700. An unannounced total stays 0
    // throughout.
    EXPECT_EQ(sent, (std::vector<Json>{event(0, 0), event(400, c.total), event(600, c.total),
                                       event(700, c.total)}));
  }
}

TEST_F(SelfUpdateTest, AFailureIsPrefixedAndFreesTheSlotWhileSuccessRestartsHoldingIt) {
  // At 200 ms the piece is past the 150 ms wait, so its progress is sent before the failure.
  updater_.pieces = {{200ms, 10, 20}};
  updater_.installed = fail(ErrorCode::kFailed, "подпись пакета не сходится с ключом обновлений.");
  auto failed = run();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text,
            "Не удалось обновить лаунчер: подпись пакета не сходится с ключом обновлений.");
  // Compared before the second run, whose events would be added to the same list.
  EXPECT_EQ(events(), (std::vector<Json>{event(0, 0), event(10, 20)}));
  EXPECT_FALSE(test_.state.jobs.busy());
  EXPECT_EQ(updater_.restarts, 0);

  updater_.installed = ok();
  ASSERT_TRUE(run());
  EXPECT_EQ(updater_.restarts, 1);
  // The slot is still taken after run() has returned, so no other job can start while the launcher
  // restarts.
  EXPECT_EQ(test_.state.jobs.current(), JobKind::kSelfUpdate);
}

}  // namespace
}  // namespace hm
