// The launcher's file operations on Windows, and the file rules Windows has and Linux has not, met
// the launcher's way: a file another program
// holds open is neither replaced nor deleted (the launcher says so and leaves it as it was), a
// running program can only be renamed aside, and a client folder's job lock held by another
// process refuses with what that process does while its word stays readable.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/atomic_write.hpp"
#include "base/read_file.hpp"
#include "base/safe_path.hpp"
#include "base/windows_text.hpp"
#include "platform/windows.hpp"
#include "support/temp_dir.hpp"
#include "windows_test_child.hpp"
#include "wow/client_state.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Open as the game and most programs open a file: others may read and write it, not delete it.
HANDLE hold_open(const fs::path& file) {
  return ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The launcher's file operations on Windows' calls, in folders with letters outside ASCII and
// deeper than the classic 260-character limit of a path.
TEST(WindowsFiles, TheLaunchersFileOperationsReachEveryFolder) {
  test::TempDir temp;
  const fs::path client = temp.path() / L"Игры l'été";
  fs::path deep = client;
  while (deep.native().size() <= 300) {
    deep /= L"Папка с длинным именем";
  }
  for (const fs::path& folder : {client / L"WTF", deep}) {
    SCOPED_TRACE(narrow(folder.native()));
    ASSERT_TRUE(create_folders(client, folder));
    const fs::path file = folder / L"Config.wtf";
    ASSERT_TRUE(write_file_atomically(file, "one\r\n"));
    ASSERT_TRUE(write_file_atomically(file, "two\r\n"));
    {
      auto opened = open_file_no_follow(file, FileOpening::kAppend);
      ASSERT_TRUE(opened) << opened.error().text;
      std::fputs("three\r\n", opened->get());
    }
    auto read = read_whole_file(file, 1024);
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ(*read, "two\r\nthree\r\n");
    auto stamp = file_stamp(file);
    ASSERT_TRUE(stamp);
    EXPECT_TRUE(stamp->regular);
    EXPECT_EQ(stamp->size, read->size());
    EXPECT_FALSE(read_whole_file(file, 4)) << "longer than the cap";
    EXPECT_FALSE(read_whole_file(folder / L"missing", 1024));
  }
  // Game clients come with read-only files; a removal takes them too.
  ::SetFileAttributesW((client / L"WTF" / L"Config.wtf").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(remove_tree(temp.path(), client));
  EXPECT_FALSE(fs::exists(client));
}

TEST(WindowsFileRules, AFileAnotherProgramHoldsOpenIsNeitherReplacedNorDeleted) {
  test::TempDir temp;
  const fs::path settings = temp.write("WTF/Config.wtf", "SET realmName \"old\"\r\n");
  HANDLE game = hold_open(settings);
  ASSERT_NE(game, INVALID_HANDLE_VALUE);

  auto replaced = write_file_atomically(settings, "SET realmName \"new\"\r\n");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().code, ErrorCode::kDisk);
  EXPECT_EQ(test::read_file(settings), "SET realmName \"old\"\r\n");
  EXPECT_EQ(entries_in(settings.parent_path()), 1U) << "the temporary file is gone";

  auto removed = remove_tree(temp.path(), temp.path() / "WTF");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().code, ErrorCode::kDisk);
  EXPECT_TRUE(fs::exists(settings));

  ::CloseHandle(game);
  ASSERT_TRUE(write_file_atomically(settings, "SET realmName \"new\"\r\n"));
  EXPECT_EQ(test::read_file(settings), "SET realmName \"new\"\r\n");
  ASSERT_TRUE(remove_tree(temp.path(), temp.path() / "WTF"));
  EXPECT_FALSE(fs::exists(temp.path() / "WTF"));
}

TEST(WindowsFileRules, ARunningProgramCanOnlyBeRenamedAside) {
  test::TempDir temp;
  const fs::path program = temp.path() / "hollowmere-cli.exe";
  fs::copy_file(test_child(), program);
  const fs::path replacement = temp.write("hollowmere-cli.exe.new", "new build");
  WindowsPlatform platform({});
  auto running = platform.start_program(program, {"wait"});
  ASSERT_TRUE(running) << running.error().text;

  auto replaced = platform.replace_file(program, replacement);
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().code, ErrorCode::kDisk);
  EXPECT_TRUE(replaced.error().text.starts_with("Не удалось заменить ")) << replaced.error().text;
  EXPECT_FALSE(remove_tree(temp.path(), program));
  EXPECT_TRUE(fs::exists(replacement));

  const fs::path aside = temp.path() / "hollowmere-cli.exe.old";
  std::error_code renamed;
  fs::rename(program, aside, renamed);
  ASSERT_FALSE(renamed) << renamed.message();
  ASSERT_TRUE(platform.replace_file(program, replacement));
  EXPECT_EQ(test::read_file(program), "new build");
  EXPECT_TRUE(platform.program_running(*running));

  platform.stop_program(*running);
  ASSERT_TRUE(wait_for_end(*running));
  EXPECT_TRUE(remove_tree(temp.path(), aside)) << "once it ended";
}

TEST(WindowsFileRules, AFolderAnotherProcessHoldsIsRefusedWithWhatItDoes) {
  test::TempDir temp;
  const fs::path client = temp.path() / L"Игры" / L"Hollowmere";
  const std::wstring event_name =
      L"Local\\hollowmere-test-lock-" + std::to_wstring(::GetCurrentProcessId());
  HANDLE held = ::CreateEventW(nullptr, TRUE, FALSE, event_name.c_str());
  WindowsPlatform platform({});
  auto holder = platform.start_program(
      test_child(), {"hold-job-lock", narrow(client.native()), narrow(event_name)});
  ASSERT_TRUE(holder) << holder.error().text;
  ASSERT_EQ(::WaitForSingleObject(held, 10'000), WAIT_OBJECT_0) << "the lock was not taken";
  ::CloseHandle(held);

  auto refused = FolderJobLock::take(client, FolderJob::kExtras);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), (Error{ErrorCode::kBusy, "Загрузка уже идёт."}));
  // The record's own lock is another file: state.json stays editable meanwhile.
  ASSERT_TRUE(edit_state(client, [](LocalState& state) { state.total = 7; }));
  EXPECT_EQ(load_state(client).total, std::optional<std::uint64_t>(7));

  platform.stop_program(*holder);
  ASSERT_TRUE(wait_for_end(*holder));
  auto taken = FolderJobLock::take(client, FolderJob::kExtras);
  EXPECT_TRUE(taken) << "the lock goes with the process that held it";
}

}  // namespace
}  // namespace hm
