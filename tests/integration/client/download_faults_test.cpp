// The download command when things go wrong: digest failures, flaky and failing files, a full
// disk, a server that ignores ranges, the session rejected on a file, pauses in both passes, and
// a process killed in the middle of a transfer. Every later run resumes from what the earlier one
// left.
#include <gmock/gmock.h>
#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "base/path_text.hpp"
#include "base/sha256.hpp"
#include "client/download.hpp"
#include "download_fixture.hpp"
#ifndef _WIN32
#include "support/file_size_limit.hpp"
#include "support/state_save_fault.hpp"
#endif
#include "transfer/fetcher.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::DownloadTest;
using test::file_bytes;
using test::HookedEvents;

// The size of the unfinished transfer beside `file`: the suffix is appended to a copy of the path,
// so Data/a.MPQ is looked up as Data/a.MPQ.part. A missing file gives 0, the same as an empty one.
std::uint64_t part_size(const fs::path& file) {
  std::error_code error;
  auto size = fs::file_size(fs::path(file) += ".part", error);
  return error ? 0 : size;
}

TEST_F(DownloadTest, DigestFailureIsRefetchedOnceThenEndsTheRun) {
  const Files files{{"Wow.exe", file_bytes(50'000, 1)}, {"Data/a.MPQ", file_bytes(80'000, 2)}};
  publish(files);
  add_fault("/client/Data/a.MPQ", [](realm::Fault& f) {
    f.flip_at = 40'000;
    f.times = 1;
  });
  auto refetched = download();
  ASSERT_TRUE(refetched) << refetched.error().text;
  expect_client_matches(files);
  EXPECT_TRUE(waits().empty()) << "a digest failure is refetched at once";
  const auto requests = file_requests();
  ASSERT_EQ(std::ranges::count(requested_paths(), "Data/a.MPQ"), 2);
  EXPECT_EQ(requests.back().header("Range"), std::nullopt) << "the damaged .part was deleted";

  fs::remove(client() / "Data/a.MPQ");
  add_fault("/client/Data/a.MPQ", [](realm::Fault& f) {
    f.flip_at = 0;
    f.times = 2;
  });
  auto failed = download();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, ErrorCode::kHash);
  EXPECT_EQ(failed.error().text, "Файл Data/a.MPQ пришёл повреждённым.");
  EXPECT_EQ(part_size(client() / "Data/a.MPQ"), 0u) << "no damaged .part is left for the next run";
}

// The fetcher tells a damaged file by its code; its sentence is the player's as it stands.
TEST_F(DownloadTest, FetcherToldADamagedPartFileByItsCodeWithoutARequest) {
  const std::string bytes = file_bytes(50'000, 3);
  publish({{"Data/a.MPQ", bytes}});
  const TransferItem item = client_item("Data/a.MPQ", bytes);
  std::string damaged = bytes;
  damaged[100] ^= 1;
  fs::create_directories(item.part.parent_path());
  std::ofstream(item.part, std::ios::binary) << damaged;
  auto http = http_client(context());
  ASSERT_TRUE(http) << http.error().text;
  const std::atomic<bool> pause{false};
  auto fetched = fetch_file({.http = *http,
                             .item = item,
                             .cancel = pause,
                             .abandon = nullptr,
                             .sink = [](std::uint64_t, bool) {},
                             .read_back = {},
                             .restart = {}});
  ASSERT_FALSE(fetched);
  EXPECT_EQ(fetched.error().code, ErrorCode::kHash);
  EXPECT_EQ(fetched.error().text, "Файл Data/a.MPQ пришёл повреждённым.");
  EXPECT_TRUE(file_requests().empty());
}

TEST_F(DownloadTest, FlakyFileIsRetriedWithTheBackOffWaits) {
  const Files files{{"Wow.exe", file_bytes(50'000, 1)}, {"Data/a.MPQ", file_bytes(80'000, 2)}};
  publish(files);
  // Two broken connections mid-body and one server error; then the file comes.
  add_fault("/client/Data/a.MPQ", [](realm::Fault& f) {
    f.cut_after = 30'000;
    f.times = 2;
  });
  // Faults on one path are used up in the order they were added: both cuts first, then the 500.
  add_fault("/client/Data/a.MPQ", [](realm::Fault& f) {
    f.status = 500;
    f.times = 1;
  });
  auto done = download();
  ASSERT_TRUE(done) << done.error().text;
  // Three failed tries give three waits, each twice the one before; the fourth try succeeds and
  // adds none.
  EXPECT_EQ(waits(), (std::vector<std::int64_t>{2, 4, 8}));
  expect_client_matches(files);
  const auto requests = file_requests();
  std::vector<std::optional<std::string>> ranges;
  for (const auto& request : requests) {
    if (request.path == "Data/a.MPQ") {
      ranges.push_back(request.header("Range"));
    }
  }
  // Each cut answer adds 30,000 bytes to the .part file and the 500 adds none, so the offsets go
  // 0, 30,000, 60,000, 60,000 and the last request brings the remaining 20,000 of 80,000.
  EXPECT_EQ(ranges, (std::vector<std::optional<std::string>>{std::nullopt, "bytes=30000-",
                                                             "bytes=60000-", "bytes=60000-"}))
      << "each try resumes from the .part file";
}

TEST_F(DownloadTest, RejectedSessionOnAFileIsNotRetried) {
  publish({{"Wow.exe", file_bytes(50'000, 1)}});
  add_fault("/client/Wow.exe", [](realm::Fault& f) {
    f.status = 401;
    f.body = R"({"detail":"x"})";
  });
  auto failed = download();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "AUTH: Сессия устарела, войдите снова.");
  EXPECT_TRUE(waits().empty());
  EXPECT_EQ(file_requests().size(), 1U);
}

// The full disks of these tests are Linux's file size limit (setrlimit), which Windows has not;
// the Windows wording of a full disk is base's (system_error_text).
#ifndef _WIN32
// A full disk is no network fault: the run ends at the first failed write, with the disk's cause
// in Russian, without a retry or its wait.
TEST_F(DownloadTest, FullDiskEndsTheRunAtOnceWithTheDisksCause) {
  publish({{"Wow.exe", file_bytes(50'000, 1)}, {"Data/a.MPQ", file_bytes(3'000'000, 2)}});
  Result<Json> failed;
  {
    test::FileSizeLimit disk(1'000'000);
    failed = download();
  }
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, ErrorCode::kDisk);
  EXPECT_THAT(failed.error().text,
              testing::HasSubstr(": файл больше, чем разрешают диск или система (File too large)"));
  EXPECT_TRUE(waits().empty());
  EXPECT_EQ(std::ranges::count(requested_paths(), "Data/a.MPQ"), 1);
}
#endif

TEST_F(DownloadTest, ServerIgnoringTheRangeRebuildsThePartFromTheBody) {
  const Files files{{"Wow.exe", file_bytes(90'000, 1)}};
  publish(files);
  fs::create_directories(client());
  // These 31 bytes are why the request asks for "bytes=31-". The answer holds the whole file, and
  // appending it would give 90,031 bytes, so the old bytes must be dropped first.
  test::overwrite(client() / "Wow.exe.part", "stale bytes of an older edition");
  add_fault("/client/Wow.exe", [](realm::Fault& f) { f.ignore_range = true; });
  auto done = download();
  ASSERT_TRUE(done) << done.error().text;
  ASSERT_EQ(file_requests().size(), 1U);
  EXPECT_EQ(file_requests().front().header("Range"), "bytes=31-");
  expect_client_matches(files);
}

TEST_F(DownloadTest, FileFailingForGoodAbandonsTheOthersWhoseDataTheNextRunResumes) {
  const Files files{{"Wow.exe", file_bytes(1'000, 1)},
                    {"Data/a.MPQ", file_bytes(1'500'000, 2)},
                    {"Data/b.MPQ", file_bytes(1'400'000, 3)},
                    {"Data/c.MPQ", file_bytes(1'300'000, 4)}};
  publish(files);
  // Wow.exe fails its seven tries over about 0.7 s while the large files crawl at 1 MB/s.
  add_fault("/client/Wow.exe", [](realm::Fault& f) {
    f.status = 404;
    f.stall_before_answer = 100ms;
  });
  // Even the smallest large file, 1,300,000 bytes, needs at least 1.3 s at this pace, so all three
  // are still in transfer when Wow.exe gives up.
  context().tunables.pace_bytes_per_second = 1'000'000;
  auto failed = download();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Сервер ответил 404 Not Found на файл Wow.exe");
  std::map<std::string, std::uint64_t> left;
  for (const std::string name : {"Data/a.MPQ", "Data/b.MPQ", "Data/c.MPQ"}) {
    // The sizes are taken now because the second run completes these files; they are the offsets
    // it must start from.
    left[name] = part_size(client() / name);
    EXPECT_GT(left[name], 0U) << name << " had been receiving";
    EXPECT_LT(left[name], files.at(name).size()) << name << " was abandoned";
    EXPECT_FALSE(fs::exists(client() / name)) << name;
  }

  faults().clear();
  context().tunables.pace_bytes_per_second = 0;
  // The request log still holds the first run's entries, so the second run's begin at this index.
  const auto before = file_requests().size();
  auto resumed = download();
  ASSERT_TRUE(resumed) << resumed.error().text;
  expect_client_matches(files);
  const auto requests = file_requests();
  for (std::size_t i = before; i < requests.size(); ++i) {
    // Wow.exe has no entry in `left`, so its request is passed over.
    if (left.contains(requests[i].path)) {
      EXPECT_EQ(requests[i].header("Range"),
                "bytes=" + std::to_string(left[requests[i].path]) + "-")
          << requests[i].path;
    }
  }
}

// The pass hashes on every core, each worker taking the next file: a file whose check began
// before the pause is finished and kept, the others wait for the next run. Until the pause is
// seen every worker holds at most one file, and one of them a second, so with two files more
// than there are workers some file is always left.
TEST_F(DownloadTest, PauseDuringTheCheckPassKeepsWhatWasVerified) {
  Files files{{"Wow.exe", file_bytes(10'000, 1)}};
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  for (unsigned i = 0; i <= cores; ++i) {
    files.emplace("Data/f" + std::to_string(i) + ".MPQ", file_bytes(20'000 + i, i + 2));
  }
  publish(files);
  // A client already on disk that the launcher has never seen: every file is hashed.
  fs::create_directories(client().parent_path());
  fs::copy(realm_dir().path() / "client", client(), fs::copy_options::recursive);

  HookedEvents pausing([this](const Json& payload) {
    if (payload["phase"] == "check") {
      context().state.jobs.cancel();  // as the pause command does, once hashing has begun
    }
  });
  Context paused_context{fixture().state, fixture().platform, fixture().realm, pausing,
                         context().tunables};
  auto paused = run_download(paused_context);
  ASSERT_FALSE(paused);
  EXPECT_EQ(paused.error().text, "PAUSED");
  const auto kept = state().verified;
  EXPECT_GE(kept.size(), 1U) << "the files being hashed are finished and kept";
  EXPECT_LT(kept.size(), files.size());
  EXPECT_FALSE(context().state.jobs.busy());

  // Spoil every kept file behind the record's back (same size, same time): read again, it would
  // fail its digest and be fetched.
  for (const auto& [name, entry] : kept) {
    const fs::path path = client() / name;
    const auto mtime = fs::last_write_time(path);
    test::overwrite(path, std::string(entry.size, 'x'));
    fs::last_write_time(path, mtime);
  }
  auto resumed = download();
  ASSERT_TRUE(resumed) << resumed.error().text;
  EXPECT_TRUE(file_requests().empty()) << "the kept files are trusted unread";
  EXPECT_EQ(state().verified.size(), files.size()) << "the files left unread are read now";
}

#ifndef _WIN32
TEST_F(DownloadTest, AFinishThatCannotBeRecordedIsNoSuccess) {
  const Files files{{"Wow.exe", file_bytes(10'000, 1)}, {"Data/a.MPQ", file_bytes(20'000, 2)}};
  publish(files);
  test::record_a_large_client(client());
  {
    test::FileSizeLimit full(test::kFileCap);
    auto failed = download();
    ASSERT_FALSE(failed) << "the record does not say the client is complete";
    EXPECT_EQ(failed.error().code, ErrorCode::kDisk);
    EXPECT_TRUE(failed.error().text.starts_with("Не удалось сохранить " +
                                                utf8_from_path(state_path(client())) + ": "))
        << failed.error().text;
  }
  EXPECT_FALSE(state().complete_manifest.has_value());

  auto finished = download();
  ASSERT_TRUE(finished) << finished.error().text;
  expect_client_matches(files);
  EXPECT_TRUE(state().complete_manifest.has_value());
}
#endif

TEST_F(DownloadTest, PauseDuringTransfersStopsAndTheNextRunResumes) {
  const Files files{{"Wow.exe", file_bytes(3'000'000, 1)}};
  publish(files);
  context().tunables.pace_bytes_per_second = 2'000'000;
  HookedEvents pausing([this](const Json& payload) {
    if (payload["phase"] == "download") {
      context().state.jobs.cancel();  // as the pause command does, from another thread
    }
  });
  Context paused_context{fixture().state, fixture().platform, fixture().realm, pausing,
                         context().tunables};
  auto paused = run_download(paused_context);
  ASSERT_FALSE(paused);
  EXPECT_EQ(paused.error().text, "PAUSED");
  const std::uint64_t kept = part_size(client() / "Wow.exe");
  EXPECT_GT(kept, 0U);
  EXPECT_LT(kept, 3'000'000U);

  context().tunables.pace_bytes_per_second = 0;
  auto resumed = download();
  ASSERT_TRUE(resumed) << resumed.error().text;
  EXPECT_EQ(file_requests().back().header("Range"), "bytes=" + std::to_string(kept) + "-");
  expect_client_matches(files);
}

// A second process of the test program by fork, which Windows has not.
#ifndef _WIN32
TEST_F(DownloadTest, KilledProcessResumesWithoutRefetchingVerifiedFiles) {
  const Files files{{"Wow.exe", file_bytes(20'000, 1)},
                    {"Data/small.MPQ", file_bytes(30'000, 2)},
                    {"Data/big.MPQ", file_bytes(4'000'000, 3)}};
  publish(files);

  // The child downloads at 2 MB/s and tells the parent through a pipe at the first "download"
  // event that finds both small files in their final places, while the big one is still flowing.
  const fs::path small_files[] = {client() / "Wow.exe", client() / "Data/small.MPQ"};
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_ends[0]);
    bool told = false;
    HookedEvents telling([&](const Json& payload) {
      if (!told && payload["phase"] == "download" &&
          std::ranges::all_of(small_files, [](const fs::path& file) { return fs::exists(file); })) {
        told = true;
        static_cast<void>(::write(pipe_ends[1], "!", 1));
      }
    });
    Tunables slow = context().tunables;
    slow.pace_bytes_per_second = 2'000'000;
    Context child_context{fixture().state, fixture().platform, fixture().realm, telling, slow};
    static_cast<void>(run_download(child_context));
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  pollfd ready{pipe_ends[0], POLLIN, 0};
  const int woke = ::poll(&ready, 1, 20'000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipe_ends[0]);
  ASSERT_EQ(woke, 1) << "the child never reported a transfer";
  ASSERT_TRUE(WIFSIGNALED(status));

  const std::uint64_t kept = part_size(client() / "Data/big.MPQ");
  const LocalState interrupted = state();
  EXPECT_FALSE(interrupted.verified.empty()) << "the first finished file is recorded at once";
  EXPECT_FALSE(interrupted.verified.contains("Data/big.MPQ"));
  EXPECT_FALSE(interrupted.complete_manifest);

  const auto before = file_requests().size();
  auto resumed = download();
  ASSERT_TRUE(resumed) << resumed.error().text;
  expect_client_matches(files);
  const auto requests = file_requests();
  ASSERT_EQ(requests.size(), before + 1) << "only the big file is fetched again";
  EXPECT_EQ(requests.back().path, "Data/big.MPQ");
  EXPECT_EQ(requests.back().header("Range"),
            kept > 0 ? std::optional("bytes=" + std::to_string(kept) + "-") : std::nullopt);
  // Files in place but not yet recorded when the process died are hashed, never refetched;
  // recorded ones are trusted unread.
  for (const auto& event : progress_events("check")) {
    EXPECT_FALSE(interrupted.verified.contains(event["file"].get<std::string>())) << event;
  }
}
#endif

}  // namespace
}  // namespace hm
