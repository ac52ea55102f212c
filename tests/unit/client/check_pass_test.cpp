// The check pass over a small client: which files it trusts unread, hashes, fetches and drops from
// the record, and that its progress is one stream however many threads hash.
#include "client/check_pass.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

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
  auto outcome = check_files(temp_.path(), manifest_, known_, changes, cancel, events_);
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

  std::multiset<std::string> hashed;
  std::uint64_t done = 0;
  for (const auto& progress : events_.seen) {
    EXPECT_EQ(progress.phase, "check");
    EXPECT_EQ(progress.total, manifest_.total);
    EXPECT_GE(progress.done, done) << "one stream whose done only grows";
    done = progress.done;
    hashed.insert(progress.file);
  }
  EXPECT_EQ(hashed, (std::multiset<std::string>{"Data/big.MPQ", "Data/corrupt.MPQ", "Wow.exe"}));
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
