// The download command against the dev realm: a first download and a re-check, a file deeper
// than Windows' old 260-character limit, the refusals, the unsafe manifest, the free-space
// boundary, the fetch order and the four-transfer limit, and the check pass's handling of changed
// and damaged files.
#include <algorithm>
#include <filesystem>
#include <set>

#include "base/path_text.hpp"
#include "base/sha256.hpp"
#include "base/unicode.hpp"
#include "download_fixture.hpp"
#include "transfer/disk_space.hpp"
#include "wow/inspect.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using test::DownloadTest;
using test::file_bytes;

// Drives the download command against the dev realm and compares its result, the files on disk,
// the stored LocalState, the recorded events and the requests the server saw. A test publishes a
// set of files, bends one thing (the config, the manifest, the free space, a local file or the
// server's answers), runs download() and checks what followed. The set below holds five files,
// 495,000 bytes in all, with an empty file and a name that needs URL encoding among them. Events
// and requests pile up over a whole test, so checks on a second run compare with counts taken
// before it.
const DownloadTest::Files kClient{
    {"Wow.exe", file_bytes(70'000, 1)},
    {"Data/common.MPQ", file_bytes(300'000, 2)},
    {"Data/ruRU/locale-ruRU.MPQ", file_bytes(120'000, 3)},
    {"Interface/Мой аддон/файл #1.lua", file_bytes(5'000, 4)},
    {"Data/empty.txt", ""},
};

// The realmlist names the site's host.
const std::string kRealmlistLine = "set realmlist " + std::string(realm::kServerHost) + "\r\n";

TEST_F(DownloadTest, FirstDownloadThenARecheckThatReadsNothing) {
  publish(kClient);
  auto first = download();
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(*first, Json(nullptr));
  expect_client_matches(kClient);

  const Json published = manifest();
  const LocalState after = state();
  EXPECT_EQ(after.complete_manifest, published["generated"].get<std::uint64_t>());
  EXPECT_EQ(after.total, published["total"].get<std::uint64_t>());
  EXPECT_EQ(after.verified.size(), kClient.size());
  EXPECT_EQ(after.verified.at("Data/common.MPQ").sha256, sha256_hex(kClient.at("Data/common.MPQ")));
  EXPECT_EQ(test::read_file(client() / "Data/ruRU/realmlist.wtf"), kRealmlistLine);
  EXPECT_FALSE(context().state.jobs.busy());

  const auto events = fixture().events.sent();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().payload,
            (Json{{"phase", "manifest"}, {"done", 0}, {"total", 0}, {"file", ""}, {"speed", 0}}));
  const std::uint64_t total = published["total"];
  EXPECT_EQ(
      events.back().payload,
      (Json{{"phase", "done"}, {"done", total}, {"total", total}, {"file", ""}, {"speed", 0}}));
  const auto fetched = requested_paths();
  EXPECT_EQ(fetched.size(), kClient.size() - 1) << "the empty file is made, not fetched";
  EXPECT_EQ(std::ranges::count(fetched, "Interface/Мой аддон/файл #1.lua"), 1)
      << "the encoded name reaches the server as the same name";

  // The page's file check: the same command on a complete client.
  test::overwrite(client() / "Data/ruRU/realmlist.wtf", "set realmlist elsewhere\r\n");
  const auto events_before = fixture().events.sent().size();
  auto again = download();
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(requested_paths().size(), fetched.size()) << "nothing fetched again";
  EXPECT_TRUE(progress_events("check").empty()) << "no file read";
  EXPECT_EQ(test::read_file(client() / "Data/ruRU/realmlist.wtf"), kRealmlistLine);
  EXPECT_EQ(fixture().events.sent().size(), events_before + 2) << "manifest and done only";
}

// Past 260 characters inside the client folder: fetched into its ".part" file, renamed into
// place, recorded, trusted by the next run's check, and the client counted as installed.
TEST_F(DownloadTest, AFileDeeperThan260CharactersIsDownloadedAndTrusted) {
  std::string deep = "Interface/AddOns/Глубокий аддон";
  for (char letter : {'a', 'b', 'c', 'd'}) {
    deep += "/" + std::string(60, letter);
  }
  deep += "/file.lua";
  const DownloadTest::Files files{{"Wow.exe", file_bytes(1'000, 1)}, {deep, file_bytes(2'000, 2)}};
  ASSERT_GT(utf16_from_utf8(utf8_from_path(client() / path_from_utf8(deep))).size(), 260U);
  publish(files);
  auto first = download();
  ASSERT_TRUE(first) << first.error().text;
  expect_client_matches(files);
  EXPECT_TRUE(state().verified.contains(deep));

  const auto fetched = requested_paths().size();
  auto again = download();
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(requested_paths().size(), fetched) << "the check trusts what it recorded";
  auto status = dispatch(context(), "status", Json::object());
  ASSERT_TRUE(status);
  EXPECT_TRUE((*status)["installed"]);
}

TEST_F(DownloadTest, RefusesWithoutTouchingAnything) {
  publish(kClient);
  struct Case {
    std::string name;
    // Brings about the refusal on top of a logged-in config and a free job slot, which the loop
    // restores before each case.
    std::function<void()> arrange;
    std::string error;
    bool busy_after;
  };
  // Holds the slot for the busy case while download() runs. It lives outside the loop so that the
  // claim outlasts arrange() and is released at the start of the next case.
  std::optional<JobSlot::Claim> other_job;
  const std::vector<Case> cases{
      {"busy", [&] { other_job.emplace(context().state.jobs.claim(JobKind::kExtra)); },
       "Загрузка уже идёт.", true},
      {"own client",
       [this] { context().state.update_config([](Config& c) { c.own_client = true; }); },
       "Включён режим «Свой клиент»: лаунчер не проверяет и не меняет файлы. Снимите галочку, "
       "чтобы скачать наш клиент.",
       false},
      {"no token", [this] { context().state.update_config([](Config& c) { c.token.reset(); }); },
       "Сначала войдите.", false},
      {"revoked session", [this] { server().revoke_tokens(); },
       "AUTH: Сессия устарела, войдите снова.", false},
  };
  // A copy taken while logged in. Restoring it undoes the own-client and token changes, but not
  // the revocation on the server, which is why that case comes last.
  const Config config = context().state.config();
  for (const auto& c : cases) {
    context().state.update_config([&config](Config& current) { current = config; });
    other_job.reset();
    c.arrange();
    // Comes after arrange() so that a cancel request is pending when download() starts, whatever
    // the case did to the slot.
    context().state.jobs.cancel();
    auto refused = download();
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error().text, c.error) << c.name;
    EXPECT_EQ(context().state.jobs.busy(), c.busy_after) << c.name;
    // The busy case never gets the slot, so the cancel request must stay for the job that holds
    // it. The other three cases end with the request cleared and the slot free again.
    EXPECT_EQ(context().state.jobs.cancel_requested(), c.name == "busy")
        << c.name << ": cancel cleared when the download claims the slot";
  }
  EXPECT_FALSE(fs::exists(client()));
  EXPECT_TRUE(file_requests().empty());
}

TEST_F(DownloadTest, UnsafeManifestNameEndsTheRunBeforeAnythingIsWritten) {
  publish(kClient);
  const Json published = manifest();
  // A parent step, a backslash, an absolute path and a "." step. Size and digest are well formed
  // in each entry, so the name alone can cause the refusal.
  for (const std::string bad : {"../outside.dll", "Data\\x.MPQ", "/etc/x", "Data/./x"}) {
    Json bent = published;
    bent["files"].push_back(Json{{"path", bad}, {"size", 1}, {"sha256", sha256_hex("x")}});
    set_manifest(bent);
    auto refused = download();
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error().text, "Сервер прислал недопустимое имя файла «" + bad +
                                        "» — загрузка остановлена, ничего не записано. Напишите "
                                        "владельцу мира.");
  }
  // The bad entry is appended after five good ones, yet not even the folder exists: the names are
  // checked before the first write.
  EXPECT_FALSE(fs::exists(client()));
  EXPECT_FALSE(fs::exists(realm_dir().path() / "outside.dll"));
  EXPECT_TRUE(file_requests().empty());
}

TEST_F(DownloadTest, FreeSpaceOfExactlyEnoughPassesAndOneByteLessFails) {
  publish(kClient);
  std::uint64_t needed = 0;
  for (const auto& [name, bytes] : kClient) {
    needed += bytes.size();
  }
  // One byte short of the limit. The shortage is still shown as 0.1 ГБ, not as zero, so the
  // message never asks for nothing.
  fixture().platform.free_bytes = needed + kFreeSpaceHeadroom - 1;
  auto refused = download();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Не хватает места на диске: нужно ещё 0.1 ГБ, свободно 0.6 ГБ.");
  EXPECT_TRUE(file_requests().empty());

  // The refused run fetched nothing, so the whole set is still needed and the same sum is the
  // exact limit.
  fixture().platform.free_bytes = needed + kFreeSpaceHeadroom;
  auto passed = download();
  ASSERT_TRUE(passed) << passed.error().text;
}

TEST_F(DownloadTest, FetchesLargestFirstAndNeverMoreThanFourAtOnce) {
  Files files{{"Wow.exe", file_bytes(1000, 0)}};
  // For i = 1 the size is 1000 * (7 + 1) + 1 = 8001, for i = 2 it is 5002, for i = 7 it is 10007.
  // The added i keeps the sizes distinct.
  for (unsigned i = 1; i <= 9; ++i) {
    // Sizes out of manifest order, two of them equal.
    files["f" + std::to_string(i)] = file_bytes(1000 * ((i * 7) % 10 + 1) + (i == 9 ? 0 : i), i);
  }
  // Gives f9 the 5002 bytes of f2, with other contents, to make the one tie.
  files["f9"] = file_bytes(files["f2"].size(), 9);
  publish(files);
  faults().watch("/client/");
  // Every answer waits a little, so each transfer is still open when the next ones start.
  add_fault("/client/*",
            [](realm::Fault& f) { f.stall_before_body = std::chrono::milliseconds(100); });

  auto done = download();
  ASSERT_TRUE(done) << done.error().text;
  // Equality checks both sides: never more than four at once, and four really do run together.
  EXPECT_EQ(faults().peak("/client/"), 4U);

  // Fetch order: largest first, equal sizes in manifest order (f2 before f9).
  std::vector<std::pair<std::size_t, std::string>> by_size;
  for (const auto& [name, bytes] : files) {
    by_size.emplace_back(bytes.size(), name);
  }
  // The map yields names in order and the sort is stable, so the tie stays f2, f9. The result is
  // f7, f4, f1, f8, f5, f2, f9, f6, f3, Wow.exe.
  std::ranges::stable_sort(by_size, std::ranges::greater{},
                           &std::pair<std::size_t, std::string>::first);
  const auto requested = requested_paths();
  ASSERT_EQ(requested.size(), files.size());
  // A file is started only after every file before it in the fetch order, and at most three
  // of those can still be on their way to the server: its request is never more than three
  // places late.
  for (std::size_t place = 0; place < requested.size(); ++place) {
    // The file's index in the expected order. The first request (place 0) may be for f7, f4, f1 or
    // f8, at indexes 0 to 3; f5 at index 4 would mean that a file was started too early.
    auto order =
        std::ranges::find(by_size, requested[place], &std::pair<std::size_t, std::string>::second) -
        by_size.begin();
    EXPECT_LE(order, static_cast<std::ptrdiff_t>(place + 3))
        << requested[place] << " " << ::testing::PrintToString(requested);
  }
  expect_client_matches(files);
}

TEST_F(DownloadTest, CheckPassRehashesTouchedFilesAndRefetchesDamagedOnes) {
  publish(kClient);
  ASSERT_TRUE(download());
  const auto fetched_before = requested_paths().size();

  // Same bytes, new time: hashed again, entry refreshed, not fetched.
  const fs::path touched = client() / "Data/common.MPQ";
  fs::last_write_time(touched, fs::last_write_time(touched) - std::chrono::hours(24));
  // Same size, other bytes: fetched again, and its entry is gone at once.
  std::string damaged = kClient.at("Data/ruRU/locale-ruRU.MPQ");
  damaged[500] ^= 1;
  test::overwrite(client() / "Data/ruRU/locale-ruRU.MPQ", damaged);
  // (within the second of its recording the entry would still vouch for it)
  fs::last_write_time(client() / "Data/ruRU/locale-ruRU.MPQ",
                      fs::last_write_time(touched) + std::chrono::hours(48));
  add_fault("/client/Data/ruRU/locale-ruRU.MPQ", [](realm::Fault& f) { f.status = 503; });

  auto failed = download();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text,
            "Сервер ответил 503 Service Unavailable на файл Data/ruRU/locale-ruRU.MPQ");
  EXPECT_EQ(waits(), (std::vector<std::int64_t>{2, 4, 8, 16, 32, 32})) << "7 tries in all";
  const LocalState after_failure = state();
  EXPECT_FALSE(after_failure.verified.contains("Data/ruRU/locale-ruRU.MPQ"));
  EXPECT_EQ(after_failure.verified.at("Data/common.MPQ").mtime, file_mtime_seconds(touched));
  // The `check` events (the first at once, then at most one per 0.5 s) name only files hashed.
  const std::set<std::string> hashed{"Data/common.MPQ", "Data/ruRU/locale-ruRU.MPQ"};
  const auto checks = progress_events("check");
  EXPECT_FALSE(checks.empty());
  for (const auto& event : checks) {
    EXPECT_TRUE(hashed.contains(event["file"].get<std::string>())) << event.dump();
  }

  faults().clear();
  ASSERT_TRUE(download());
  EXPECT_EQ(requested_paths().size(), fetched_before + 7 + 1);
  expect_client_matches(kClient);
}

// The stamp says that the manifest's files are all in place, which is true here; the command still
// fails and sends no done event, because the manifest itself has no Wow.exe.
TEST_F(DownloadTest, MissingExecutableAfterACompleteDownloadFailsWithTheStampSet) {
  Files files = kClient;
  files.erase("Wow.exe");
  publish(files);
  auto failed = download();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Клиент скачан, но Wow.exe не найден. Напишите владельцу мира.");
  EXPECT_EQ(state().complete_manifest, manifest()["generated"].get<std::uint64_t>());
  EXPECT_TRUE(progress_events("done").empty());
}

}  // namespace
}  // namespace hm
