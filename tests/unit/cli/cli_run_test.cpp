// The built hollowmere-cli as a player runs it: with an empty home folder, a wrong call, a
// failing command, --help, and a home and client folder named in Cyrillic.
#include <gtest/gtest.h>

#include "base/json.hpp"
#include "base/path_text.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "unit/client/sample_client.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Runs the program with only HOME and PATH set, stdin from `input` and stdout into a file.
test::ProgramRun run_cli(const test::TempDir& scratch, const fs::path& home,
                         const std::vector<std::string>& words, std::string input = {}) {
  test::ProgramCall call;
  call.argv.push_back(HOLLOWMERE_CLI);
  call.argv.insert(call.argv.end(), words.begin(), words.end());
  call.env = {"HOME=" + utf8_from_path(home), "PATH=/usr/bin:/bin"};
  call.stdin_text = std::move(input);
  return run_program(scratch, call);
}

test::ProgramRun run_cli(const test::TempDir& home, const std::vector<std::string>& words) {
  return run_cli(home, home.path(), words);
}

TEST(CliRun, StatusWithAnEmptyHomePrintsTheDefaultsAndMakesTheSettingsFolder) {
  test::TempDir home;
  test::ProgramRun run = run_cli(home, {"status"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Json expected{{"username", nullptr},
                {"install_dir", utf8_from_path(home.path() / "Games" / "Hollowmere")},
                {"installed", false},
                {"busy", false},
                {"own_client", false},
                {"client_note", nullptr},
                {"foreign_client", false},
                {"partial", false},
                {"partial_done", 0},
                {"partial_total", 0},
                {"version", "0.5.4"}};
  EXPECT_EQ(run.out, expected.dump() + "\n");
  fs::path settings = home.path() / ".config" / "com.orvane.hollowmere";
  EXPECT_TRUE(fs::is_directory(settings));
  EXPECT_EQ(fs::status(settings).permissions(), fs::perms::owner_all);
}

// Exit code 2 means the call was wrong or incomplete, 1 that a well-formed command failed, and 0
// success. With stdin empty, login fails for lack of a password, while pick_dir accepts the
// missing answer and still exits with 0.
TEST(CliRun, ExitCodesTellUsageErrorsFromFailedCommands) {
  test::TempDir home;
  struct Case {
    std::vector<std::string> words;
    int exit_code;
    std::string err_start;
  };
  const std::vector<Case> cases{
      {{}, 2, "hollowmere-cli: no command given\nusage: "},
      {{"reboot"}, 2, "hollowmere-cli: unknown command reboot\nusage: "},
      {{"set_own_client"}, 2, "hollowmere-cli: Команде «set_own_client» не передан аргумент"},
      {{"login", "username=demo", "password=demo"}, 2, "hollowmere-cli: the password is never"},
      {{"login", "username=demo"}, 2, "hollowmere-cli: no password given"},
      {{"set_own_client", "enabled=true"},
       1,
       "В этой папке нет Wow.exe — укажите папку вашего клиента.\n"},
      {{"pick_dir"}, 0, "Папка для World of Warcraft: \n"},
  };
  for (const auto& c : cases) {
    // The rows share one home folder, so whatever an earlier run leaves there is seen by the later
    // ones.
    test::ProgramRun run = run_cli(home, c.words);
    std::string shown = c.words.empty() ? "(nothing)" : c.words[0];
    EXPECT_EQ(run.exit_code, c.exit_code) << shown << ": " << run.err;
    EXPECT_TRUE(run.err.starts_with(c.err_start)) << shown << ": " << run.err;
    // A failure must leave stdout empty, so that a script reading it does not mistake an error for
    // a result.
    if (c.exit_code != 0) {
      EXPECT_EQ(run.out, "") << shown;
    }
  }
}

// The player's home folder and the client folder hold Cyrillic letters, spaces and an apostrophe:
// the folder typed into a pipe, with "~/" or in full, comes back from pick_dir, status and
// config.json as the same text, and that text names the folder the client is in.
TEST(CliRun, AFolderNamedInCyrillicComesBackAsItWasTyped) {
  test::TempDir temp;
  const fs::path home = temp.path() / path_from_utf8("Дом'a Игрок");
  const fs::path client = home / path_from_utf8("Игры/Hollowmere Дом'a");
  const std::string folder = utf8_from_path(client);
  test::write_client(client);
  for (const std::string& typed : {std::string("~/Игры/Hollowmere Дом'a"), folder}) {
    SCOPED_TRACE(typed);
    test::ProgramRun picked = run_cli(temp, home, {"pick_dir"}, typed + "\n");
    ASSERT_EQ(picked.exit_code, 0) << picked.err;
    EXPECT_EQ(parse_json_strict(picked.out), Json(folder));

    test::ProgramRun status = run_cli(temp, home, {"status"});
    auto shown = parse_json_strict(status.out);
    ASSERT_TRUE(shown) << status.out;
    EXPECT_EQ((*shown)["install_dir"], folder);
    EXPECT_TRUE((*shown)["foreign_client"]) << "the Wow.exe in that folder is found";

    auto saved = parse_json_strict(
        test::read_file(home / ".config" / "com.orvane.hollowmere" / "config.json"));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["install_dir"], folder);
  }
}

TEST(CliRun, HelpListsTheSeventeenCommands) {
  test::TempDir home;
  test::ProgramRun run = run_cli(home, {"--help"});
  ASSERT_EQ(run.exit_code, 0);
  std::size_t listed = 0;
  // The search restarts one byte past the last hit. A help line indented by more than two spaces
  // would match as well, so the count depends on the layout and not just on the commands.
  for (auto at = run.out.find("\n  "); at != std::string::npos; at = run.out.find("\n  ", at + 1)) {
    ++listed;
  }
  EXPECT_EQ(listed, 17U) << run.out;
}

}  // namespace
}  // namespace hm
