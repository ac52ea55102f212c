// The built hollowmere-cli as a player runs it: with an empty home folder, a wrong call, a
// failing command and --help.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/json.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

struct CliOutcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the program with only HOME and PATH set, stdin from /dev/null, and collects its output.
CliOutcome run_cli(const test::TempDir& home, std::vector<std::string> words) {
  std::vector<std::string> arguments{HOLLOWMERE_CLI};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (auto& word : arguments) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::string home_var = "HOME=" + home.path().string();
  std::string path_var = "PATH=/usr/bin:/bin";
  std::vector<char*> envp{home_var.data(), path_var.data(), nullptr};

  fs::path out = home.path() / "cli.out";
  fs::path err = home.path() / "cli.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  CliOutcome run;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = test::read_file(out);
  run.err = test::read_file(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

TEST(CliRun, StatusWithAnEmptyHomePrintsTheDefaultsAndMakesTheSettingsFolder) {
  test::TempDir home;
  CliOutcome run = run_cli(home, {"status"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Json expected{
      {"username", nullptr},     {"install_dir", (home.path() / "Games" / "Hollowmere").string()},
      {"installed", false},      {"busy", false},
      {"own_client", false},     {"client_note", nullptr},
      {"foreign_client", false}, {"partial", false},
      {"partial_done", 0},       {"partial_total", 0},
      {"version", "0.5.4"}};
  EXPECT_EQ(run.out, expected.dump() + "\n");
  fs::path settings = home.path() / ".config" / "com.orvane.hollowmere";
  EXPECT_TRUE(fs::is_directory(settings));
  EXPECT_EQ(fs::status(settings).permissions(), fs::perms::owner_all);
}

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
    CliOutcome run = run_cli(home, c.words);
    std::string shown = c.words.empty() ? "(nothing)" : c.words[0];
    EXPECT_EQ(run.exit_code, c.exit_code) << shown << ": " << run.err;
    EXPECT_TRUE(run.err.starts_with(c.err_start)) << shown << ": " << run.err;
    if (c.exit_code != 0) {
      EXPECT_EQ(run.out, "") << shown;
    }
  }
}

TEST(CliRun, HelpListsTheSeventeenCommands) {
  test::TempDir home;
  CliOutcome run = run_cli(home, {"--help"});
  ASSERT_EQ(run.exit_code, 0);
  std::size_t listed = 0;
  for (auto at = run.out.find("\n  "); at != std::string::npos; at = run.out.find("\n  ", at + 1)) {
    ++listed;
  }
  EXPECT_EQ(listed, 17U) << run.out;
}

}  // namespace
}  // namespace hm
