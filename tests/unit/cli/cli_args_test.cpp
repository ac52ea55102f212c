// The terminal front end's command line and its progress display.
#include "cli/cli_args.hpp"

#include <gtest/gtest.h>

#include "cli/help.hpp"
#include "cli/progress_line.hpp"
#include "cli/terminal_events.hpp"

namespace hm::cli {
namespace {

TEST(CliArgs, BuildsTheArgumentObjectOrExplainsTheMistake) {
  struct Case {
    std::vector<std::string_view> words;
    std::string command;  // empty: a usage error is expected
    Json args;
    std::string error;
  };
  const std::vector<Case> cases{
      {{"status"}, "status", Json::object(), ""},
      {{"set_own_client", "enabled=true"}, "set_own_client", Json{{"enabled", true}}, ""},
      {{"set_own_client", "enabled=yes"}, "set_own_client", Json{{"enabled", "yes"}}, ""},
      {{"login", "username=12345"}, "login", Json{{"username", "12345"}}, ""},
      {{"open_site", "path=\"/forum\""}, "open_site", Json{{"path", "/forum"}}, ""},
      {{"open_url", "url=https://a.example/x=1"},
       "open_url",
       Json{{"url", "https://a.example/x=1"}},
       ""},
      {{"set_extra", "id=dxvk", "on=false"}, "set_extra", Json{{"id", "dxvk"}, {"on", false}}, ""},
      {{}, "", {}, "no command given"},
      {{"--json"}, "", {}, "no command given"},
      {{"reboot"}, "", {}, "unknown command reboot"},
      {{"status", "--verbose"}, "", {}, "unknown option --verbose"},
      {{"set_own_client", "enabled"}, "", {}, "arguments are name=value, not enabled"},
      {{"set_own_client", "=true"}, "", {}, "arguments are name=value, not =true"},
      {{"status", "x=1"}, "", {}, "status takes no argument x"},
      {{"login", "username=a", "username=b"}, "", {}, "argument username is given twice"},
      {{"login", "username=a", "password=secret"},
       "",
       {},
       "the password is never taken from the command line; it is asked for"},
  };
  for (const auto& c : cases) {
    auto call = parse_cli_args(c.words);
    std::string shown = c.words.empty() ? "(nothing)" : std::string(c.words[0]);
    if (c.command.empty()) {
      ASSERT_FALSE(call) << shown;
      EXPECT_EQ(call.error().text, c.error) << shown;
      continue;
    }
    ASSERT_TRUE(call) << shown << ": " << call.error().text;
    EXPECT_EQ(call->command->name, c.command);
    EXPECT_EQ(call->args, c.args) << shown;
  }
}

TEST(CliArgs, OptionsMayStandAnywhere) {
  std::vector<std::string_view> words{"download", "--json"};
  auto call = parse_cli_args(words);
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->json_events);
  words = {"--help"};
  call = parse_cli_args(words);
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->help);
  words = {"--version"};
  call = parse_cli_args(words);
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->version);
}

TEST(CliHelp, ListsEveryCommandWithItsArguments) {
  std::string help = help_text();
  for (const auto& command : command_table()) {
    EXPECT_NE(help.find("\n  " + std::string(command.name)), std::string::npos) << command.name;
    EXPECT_NE(help.find(std::string(command.summary)), std::string::npos) << command.name;
  }
  EXPECT_NE(help.find("set_extra id=TEXT on=true|false"), std::string::npos);
  EXPECT_EQ(help.find("password="), std::string::npos);
}

TEST(ProgressLine, FormatsSizesSpeedAndTimeLeft) {
  const std::vector<std::pair<ProgressView, std::string>> cases{
      {{"manifest", 0, 0, 0}, "manifest  0 B"},
      {{"check", 3'500, 0, 0}, "check  3.4 KB"},
      {{"download", 5'390'000'000, 17'394'284'544ULL, 10'000'000},
       "download  [######..............]  30%  5.02 GB / 16.20 GB  9.5 MB/s  20:01 left"},
      {{"done", 17'394'284'544ULL, 17'394'284'544ULL, 0},
       "done  [####################]  100%  16.20 GB / 16.20 GB"},
      {{"HD textures", 900, 1'000, 1},
       "HD textures  [##################..]  90%  900 B / "
       "1000 B  1 B/s  1:40 left"},
      {{"resume", 5, 2, 0}, "resume  [####################]  100%  5 B / 2 B"},
      {{"download", 1, ~0ULL, 1},
       "download  [....................]  0%  1 B / 17179869184.00 GB  1 B/s  "
       "5124095576030431:00:14 left"},
  };
  for (const auto& [view, line] : cases) {
    EXPECT_EQ(render_progress_line(view), line);
  }
}

TEST(ProgressLine, FitsTheTerminalWidthWithoutCuttingACharacter) {
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases{
      {"download  [###", 8, "download"},
      {"download", 8, "download"},
      {"Улучшения  [#", 3, "Улу"},
      {"Улучшения", 0, ""},
  };
  for (const auto& [line, columns, fitted] : cases) {
    EXPECT_EQ(fit_to_width(line, columns), fitted) << line;
  }
}

TEST(TerminalEvents, JsonLinesCarryTheEventNameThenThePayload) {
  TerminalEvents events(EventOutput::kJsonLines);
  testing::internal::CaptureStdout();
  events.progress({"download", 10, 20, "Data/common.MPQ", 5});
  events.update({"0.5.5", 1, 0});
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      R"({"event":"progress","phase":"download","done":10,"total":20,"file":"Data/common.MPQ","speed":5})"
      "\n"
      R"({"event":"update","version":"0.5.5","done":1,"total":0})"
      "\n");
}

TEST(TerminalEvents, MeasuresTheSpeedOfEventsThatCarryNone) {
  auto now = std::chrono::steady_clock::time_point{};
  TerminalEvents events(EventOutput::kProgressLine, 200, [&now] { return now; });
  testing::internal::CaptureStderr();
  events.extra({"HD textures", 0, 100'000'000});
  now += std::chrono::seconds(2);
  events.extra({"HD textures", 10'485'760, 100'000'000});
  events.finish();
  std::string drawn = testing::internal::GetCapturedStderr();
  EXPECT_NE(drawn.find("\rHD textures  [##"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("10.0 MB / 95.4 MB  5.0 MB/s  18s left\x1b[K\n"), std::string::npos)
      << drawn;
}

}  // namespace
}  // namespace hm::cli
