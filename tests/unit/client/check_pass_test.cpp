// The check pass over a small client: which files it trusts unread, hashes, fetches and drops from
// the record, and that its `check` events keep the download's throttle and are sent while the
// hashing workers go on.
#include "client/check_pass.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "base/sha256.hpp"
#include "support/temp_dir.hpp"
#include "wow/inspect.hpp"

namespace hm {
namespace {

class RecordingEvents final : public Events {
 public:
  void progress(const Progress& progress) override {
    std::lock_guard lock(mutex_);
    seen.push_back(progress);
  }
  void extra(const ExtraProgress& /*progress*/) override {}
  void update(const UpdateProgress& /*progress*/) override {}

  std::vector<Progress> seen;

 private:
  std::mutex mutex_;
};

class CheckPass : public ::testing::Test {
 protected:
  // Writes the file and lists it in the manifest with the digest of `listed` (its own bytes when
  // empty), so that a file can be present with the right size and the wrong content.
  void add(const std::string& name, const std::string& bytes, std::string listed = {}) {
    temp_.write(name, bytes);
    const std::string& digest_of = listed.empty() ? bytes : listed;
    manifest_.files.push_back({name, bytes.size(), sha256_hex(digest_of), std::nullopt});
    manifest_.total += bytes.size();
  }
  void list_missing(const std::string& name, std::uint64_t size) {
    manifest_.files.push_back({name, size, sha256_hex("gone"), std::nullopt});
    manifest_.total += size;
  }
  VerifiedFile record_of(const std::string& name, const std::string& digest_of) {
    return {file_facts(temp_.path() / name)->size, file_mtime_seconds(temp_.path() / name),
            sha256_hex(digest_of)};
  }

  test::TempDir temp_;
  Manifest manifest_;
  LocalState known_;
  RecordingEvents events_;
  // A clock a second further on at every reading.
  SteadyNow stepping_ = [tick = std::make_shared<std::atomic<int>>(0)] {
    return std::chrono::steady_clock::time_point{} + std::chrono::seconds(++*tick);
  };
};

TEST_F(CheckPass, TrustsTheRecordHashesTheRestAndListsWhatToFetchInManifestOrder) {
  add("Data/big.MPQ", std::string(3 << 20, 'b'));  // several read blocks
  add("Data/corrupt.MPQ", "right size, wrong bytes", "right size, good bytes!");
  list_missing("Data/missing.MPQ", 10);
  // Its bytes do not match, but the record vouches for its size, time and digest: not read.
  add("Data/vouched.MPQ", "stale", "fresh");
  known_.verified["Data/vouched.MPQ"] = record_of("Data/vouched.MPQ", "fresh");
  add("Wow.exe", "exe");
  add("Data/resized.MPQ", "short");
  known_.verified["Data/resized.MPQ"] = record_of("Data/resized.MPQ", "short");
  manifest_.files.back().size = 99;

  VerifiedChanges changes;
  std::atomic<bool> cancel{false};
  auto outcome = check_files(temp_.path(), manifest_, known_, changes, cancel, events_, stepping_);
  ASSERT_TRUE(outcome) << outcome.error().text;

  std::vector<std::string> fetched;
  for (const auto& file : outcome->fetch_list) {
    fetched.push_back(file.path);
  }
  EXPECT_EQ(fetched,
            (std::vector<std::string>{"Data/corrupt.MPQ", "Data/missing.MPQ", "Data/resized.MPQ"}));
  EXPECT_EQ(outcome->verified_bytes, (3U << 20) + 5 + 3);
  std::set<std::string> found;
  for (const auto& [path, entry] : changes.found) {
    found.insert(path);
    EXPECT_EQ(entry, record_of(path, path == "Wow.exe" ? "exe" : std::string(3 << 20, 'b')));
  }
  EXPECT_EQ(found, (std::set<std::string>{"Data/big.MPQ", "Wow.exe"}));
  EXPECT_EQ(changes.dropped, std::vector<std::string>{"Data/resized.MPQ"});

  // Half a second or more between any two files: each file hashed is told.
  std::multiset<std::string> hashed;
  for (const auto& progress : events_.seen) {
    EXPECT_EQ(progress.phase, "check");
    EXPECT_EQ(progress.total, manifest_.total);
    EXPECT_LE(progress.done, outcome->verified_bytes);
    hashed.insert(progress.file);
  }
  EXPECT_EQ(hashed, (std::multiset<std::string>{"Data/big.MPQ", "Data/corrupt.MPQ", "Wow.exe"}));
}

TEST_F(CheckPass, WithinHalfASecondOnlyTheFirstFileHashedIsTold) {
  for (int i = 0; i < 6; ++i) {
    add("Data/f" + std::to_string(i) + ".MPQ", std::string(1000 + i, 'f'));
  }
  VerifiedChanges changes;
  std::atomic<bool> cancel{false};
  const auto frozen = [] { return std::chrono::steady_clock::time_point{}; };
  auto outcome = check_files(temp_.path(), manifest_, known_, changes, cancel, events_, frozen);
  ASSERT_TRUE(outcome) << outcome.error().text;
  EXPECT_EQ(changes.found.size(), 6U);
  ASSERT_EQ(events_.seen.size(), 1U);
  EXPECT_EQ(events_.seen[0].phase, "check");
  EXPECT_EQ(events_.seen[0].done, 0U);
}

// A front end slow to take an event holds up no worker: while the first event is being taken,
// another worker finishes its file and sends the next one.
TEST_F(CheckPass, AnEventBeingTakenHoldsUpNoWorker) {
  if (std::thread::hardware_concurrency() < 2) {
    GTEST_SKIP() << "one core: a single worker hashes";
  }
  add("Data/a.MPQ", std::string(2000, 'a'));
  add("Data/b.MPQ", std::string(1000, 'b'));
  std::promise<void> second;
  std::atomic<int> calls{0};
  bool second_came_meanwhile = false;
  class Slow final : public Events {
   public:
    explicit Slow(std::function<void()> on_progress) : on_progress_(std::move(on_progress)) {}
    void progress(const Progress& /*progress*/) override { on_progress_(); }
    void extra(const ExtraProgress& /*progress*/) override {}
    void update(const UpdateProgress& /*progress*/) override {}

   private:
    std::function<void()> on_progress_;
  } slow([&] {
    if (++calls == 1) {
      second_came_meanwhile =
          second.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    } else {
      second.set_value();
    }
  });
  VerifiedChanges changes;
  std::atomic<bool> cancel{false};
  auto outcome = check_files(temp_.path(), manifest_, known_, changes, cancel, slow, stepping_);
  ASSERT_TRUE(outcome) << outcome.error().text;
  EXPECT_EQ(calls.load(), 2);
  EXPECT_TRUE(second_came_meanwhile);
}

TEST_F(CheckPass, ACancelledPassIsPaused) {
  add("Wow.exe", "exe");
  VerifiedChanges changes;
  std::atomic<bool> cancel{true};
  auto outcome = check_files(temp_.path(), manifest_, known_, changes, cancel, events_);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), paused_error());
  EXPECT_TRUE(changes.found.empty());
}

}  // namespace
}  // namespace hm
