// Who writes state.json while a download runs, and a second launcher process on the same folder
// (told what the first one does).
#include <filesystem>
#include <functional>
#include <optional>

#include "base/system_files.hpp"
#include "client/download.hpp"
#include "download_fixture.hpp"
#include "wow/client_state.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using test::DownloadTest;
using test::file_bytes;
using test::HookedEvents;

const DownloadTest::Files kSlowClient{{"Wow.exe", file_bytes(3'000'000, 1)},
                                      {"Data/a.MPQ", file_bytes(20'000, 2)}};

// play edits its own members (autologin, wdb_content, defaults) while the download runs: both
// sides' members survive, whoever saves last.
TEST_F(DownloadTest, AnotherWriterDuringADownloadKeepsBothSidesMembers) {
  publish(kSlowClient);
  context().tunables.pace_bytes_per_second = 2'000'000;
  bool edited = false;
  HookedEvents playing([this, &edited](const Json& payload) {
    if (payload["phase"] == "download" && !edited) {
      edited = true;
      ASSERT_TRUE(edit_state(client(), [](LocalState& s) {
        s.autologin.push_back("digest of our login patch");
        s.wdb_content = "phase-2";
      }));
    }
  });
  Context context_with_play{fixture().state, fixture().platform, fixture().realm, playing,
                            context().tunables};
  auto downloaded = run_download(context_with_play);
  ASSERT_TRUE(downloaded) << downloaded.error().text;
  ASSERT_TRUE(edited);

  const LocalState after = state();
  EXPECT_EQ(after.autologin, std::vector<std::string>{"digest of our login patch"});
  EXPECT_EQ(after.wdb_content, "phase-2");
  EXPECT_EQ(after.verified.size(), kSlowClient.size());
  EXPECT_TRUE(after.complete_manifest);
}

// Another open file of the lock behaves as another process: the lock holds against it too.
TEST_F(DownloadTest, AFolderAnotherProcessHoldsIsRefusedWithWhatItDoes) {
  publish(kSlowClient);
  std::optional<SystemFile> held_file;
  struct Case {
    std::string name;
    std::function<std::optional<FolderJobLock>()> hold;
    std::string refusal;
  };
  const std::vector<Case> cases{
      {"a download",
       [this] {
         auto held = FolderJobLock::take(client(), FolderJob::kDownload);
         EXPECT_TRUE(held);
         return held ? std::optional<FolderJobLock>(std::move(*held)) : std::nullopt;
       },
       "Загрузка уже идёт."},
      // An older launcher locks the file without saying what it does (the download before it
      // emptied the file when it let go).
      {"a holder that names no job",
       [&] {
         fs::create_directories(client() / ".hollowmere");
         auto file = SystemFile::open(client() / ".hollowmere/job.lock", FileAccess::kShared,
                                      AtName::kRefuseLink);
         EXPECT_TRUE(file && file->try_lock());
         held_file = file ? std::optional<SystemFile>(std::move(*file)) : std::nullopt;
         return std::optional<FolderJobLock>();
       },
       "Лаунчер уже работает с этой папкой клиента. Дождитесь конца и попробуйте снова."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto other_process = c.hold();
      auto refused = download();
      ASSERT_FALSE(refused);
      EXPECT_EQ(refused.error(), (Error{ErrorCode::kBusy, c.refusal}));
    }
    held_file.reset();
    EXPECT_TRUE(file_requests().empty());
    EXPECT_FALSE(fs::exists(client() / "Wow.exe.part"));
    EXPECT_FALSE(context().state.jobs.busy());
  }
}

// A server that ignores the range sends the whole file again: the bytes counted from the ".part"
// file must not stay in the count.
TEST_F(DownloadTest, AnIgnoredRangeRestartsTheFilesCount) {
  publish(kSlowClient);
  fs::create_directories(client());
  std::ofstream(client() / "Wow.exe.part", std::ios::binary)
      << kSlowClient.at("Wow.exe").substr(0, 1'500'000);
  add_fault("/client/Wow.exe", [](realm::Fault& f) { f.ignore_range = true; });
  context().tunables.pace_bytes_per_second = 2'000'000;

  auto downloaded = download();
  ASSERT_TRUE(downloaded) << downloaded.error().text;
  const auto events = progress_events("download");
  ASSERT_FALSE(events.empty());
  for (const auto& event : events) {
    EXPECT_LE(event["done"].get<std::uint64_t>(), event["total"].get<std::uint64_t>()) << event;
  }
  expect_client_matches(kSlowClient);
}

}  // namespace
}  // namespace hm
