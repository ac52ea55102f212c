// The terminal front end's command line and its progress display.
#include "cli/cli_args.hpp"

#include <gtest/gtest.h>

#include "cli/format.hpp"
#include "cli/help.hpp"
#include "cli/progress_line.hpp"
#include "cli/terminal_events.hpp"

namespace hm::cli {
namespace {

// Checks the path from typed words to a parsed call, the help text against the command table, and
// the path from a progress event to the text on the terminal. Wording functions turn an event into
// words, render_progress_line puts the bar and percentage before them, and fit_to_width trims the
// result. The last tests send events through TerminalEvents, with JSON lines captured from stdout
// and drawn lines from stderr, so the capture has to start before the first event.
TEST(CliArgs, BuildsTheArgumentObjectOrExplainsTheMistake) {
  struct Case {
    std::vector<std::string_view> words;
    std::string command;  // empty: a usage error is expected
    Json args;
    std::string error;
  };
  // A value's type depends on the argument as well as on its look: enabled=true becomes a boolean,
  // but username=12345 stays text. enabled=yes is passed on as the text "yes" rather than refused
  // here. A word is split at its first equals sign, so the address keeps its own "=1".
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
    // An empty word list has no first word to show in a failure message.
    std::string shown = c.words.empty() ? "(nothing)" : std::string(c.words[0]);
    // A refused call holds only an error, so these cases must skip the checks below, which read
    // the parsed command.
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
  // Help and version stand without a command, whereas "--json" alone is refused in the table
  // above.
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
    // The line break and two spaces tie the match to the start of a listing row, so a name
    // mentioned within a summary does not count.
    EXPECT_NE(help.find("\n  " + std::string(command.name)), std::string::npos) << command.name;
    EXPECT_NE(help.find(std::string(command.summary)), std::string::npos) << command.name;
  }
  EXPECT_NE(help.find("set_extra id=TEXT on=true|false"), std::string::npos);
  // The parser refuses a password given as an argument, so the help must not offer one.
  EXPECT_EQ(help.find("password="), std::string::npos);
}

TEST(ProgressLine, SpeaksTheWindowsWordsWithABarWhenTheTotalIsKnown) {
  // Sizes are shown in decimal units: this many bytes reads as 17,4 ГБ.
  const std::uint64_t client = 17'394'284'544ULL;
  struct Case {
    Progress event;
    std::string line;
  };
  // The numbers are bytes done, bytes in total and, after the file name, bytes per second; a zero
  // total gives no bar. With 5'390'000'000 done, 30.98 percent is cut to 30 and fills 6 of 20
  // cells. At 10'000'000 bytes per second that is 80 Мбит/с, and the remaining 12'004'284'544
  // bytes take about 1200 seconds, or 20 minutes. A control character in a file name is spelled
  // out, so the terminal does not obey it.
  const std::vector<Case> cases{
      {{"manifest", 0, 0, "", 0}, "Получаю список файлов…"},
      {{"check", 3'500, client, "Data/common.MPQ", 0},
       "[....................] 0 %  Проверяю файлы: Data/common.MPQ"},
      {{"check", 0, client, "Data/\x1b[2J.MPQ", 0},
       "[....................] 0 %  Проверяю файлы: Data/\\u001B[2J.MPQ"},
      {{"resume", 500'000'000, 2'000'000'000, "", 0},
       "[#####...............] 25 %  Сверяю уже скачанное: 0,5 из 2,0 ГБ"},
      {{"download", 5'390'000'000, client, "", 0}, "[######..............] 30 %  5,4 из 17,4 ГБ"},
      {{"download", 5'390'000'000, client, "", 10'000'000},
       "[######..............] 30 %  5,4 из 17,4 ГБ · 80,0 Мбит/с · ≈ 20 мин"},
      {{"download", 1'000'000'000, 2'000'000'000, "Data/x.MPQ", 0, true},
       "[##########..........] 50 %  1,0 из 2,0 ГБ · связь прервалась, пробую ещё раз…"},
      {{"done", client, client, "", 0}, "[####################] 100 %  17,4 из 17,4 ГБ"},
      {{"download", 1, ~0ULL, "", 1},
       "[....................] 0 %  0,0 из 18446744073,7 ГБ · 0,0 Мбит/с · "
       "≈ 5124095576030431 ч 0 мин"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_progress_line(progress_words(c.event), c.event.done, c.event.total), c.line);
  }
  EXPECT_EQ(
      render_progress_line(extra_words({"HD textures", 900'000, 1'000'000}), 900'000, 1'000'000),
      "[##################..] 90 %  Ставлю «HD textures»: 0,9 из 1,0 МБ");
  // An extra's name is escaped like a file name, or this one could set the terminal's title.
  EXPECT_EQ(extra_words({"Evil\x1b]0;title\x07", 0, 1}),
            "Ставлю «Evil\\u001B]0;title\\u0007»: 0,0 из 0,0 МБ");
  // The figures choose the wording: a zero total gives no sizes, and done equal to total means
  // installing. Since 0 of 0 is equal too, the zero total has to take precedence.
  EXPECT_EQ(update_words({"0.6.0", 1'500'000, 9'800'000}), "Лаунчер 0.6.0: 1,5 из 9,8 МБ");
  EXPECT_EQ(update_words({"0.6.0", 0, 0}), "Лаунчер 0.6.0: Скачиваю…");
  EXPECT_EQ(update_words({"0.6.0", 9'800'000, 9'800'000}),
            "Лаунчер 0.6.0: Устанавливаю и перезапускаю…");
}

// The rounding itself is the page's (tests/cases/format.json); here, figures no double holds.
TEST(ProgressLine, TimeLeftHoldsForAny64BitFigures) {
  // The arguments are bytes left and bytes per second. A second or less still reads as one minute.
  // At one byte per second the largest figure is 5124095576030431 hours and 15 seconds, hence 0
  // minutes; rounding up by adding before the division could wrap around.
  EXPECT_EQ(time_left(~0ULL, ~0ULL), "≈ 1 мин");
  EXPECT_EQ(time_left(~0ULL - 1, ~0ULL), "≈ 1 мин");
  EXPECT_EQ(time_left(~0ULL, 1), "≈ 5124095576030431 ч 0 мин");
}

TEST(ProgressLine, FitsTheTerminalWidthWithoutCuttingACharacter) {
  // Width is counted in characters: "Улу" fits three columns though it takes six bytes. A line of
  // exactly the given width stays whole, and zero columns leave nothing.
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
  // A zero total is written out as it is, and the figures stay raw numbers.
  events.update({"0.5.5", 1, 0});
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      R"({"event":"progress","phase":"download","done":10,"total":20,"file":"Data/common.MPQ","speed":5})"
      "\n"
      R"({"event":"update","version":"0.5.5","done":1,"total":0})"
      "\n");
}

// The line shows what the core says: no speed where it knows none (after a retry too), and
// every event it sends, since the core already keeps them apart.
TEST(TerminalEvents, DrawsEachEventWithTheCoresSpeedOnly) {
  TerminalEvents events(EventOutput::kProgressLine, 200);
  testing::internal::CaptureStderr();
  events.progress({"download", 0, 2'000'000'000, "Data/a.MPQ", 0});
  events.progress({"download", 500'000'000, 2'000'000'000, "Data/a.MPQ", 0});
  events.progress({"download", 1'000'000'000, 2'000'000'000, "Data/a.MPQ", 12'500'000});
  events.extra({"HD textures", 0, 100'000'000});
  events.extra({"HD textures", 10'485'760, 100'000'000});
  events.finish();
  const std::string drawn = testing::internal::GetCapturedStderr();
  // The carriage return redraws the same row and the closing escape sequence erases what a longer
  // line left there. Only the last line has a line break, after finish. In the third, 12'500'000
  // bytes per second is 100 Мбит/с, and the remaining 1'000'000'000 bytes take 80 seconds, shown
  // as one minute.
  const std::string lines[] = {
      "\r[....................] 0 %  0,0 из 2,0 ГБ\x1b[K",
      "\r[#####...............] 25 %  0,5 из 2,0 ГБ\x1b[K",
      "\r[##########..........] 50 %  1,0 из 2,0 ГБ · 100,0 Мбит/с · ≈ 1 мин\x1b[K",
      "\r[....................] 0 %  Ставлю «HD textures»: 0,0 из 100 МБ\x1b[K",
      "\r[##..................] 10 %  Ставлю «HD textures»: 10 из 100 МБ\x1b[K\n",
  };
  std::string expected;
  for (const auto& line : lines) {
    expected += line;
  }
  EXPECT_EQ(drawn, expected);
}

// A console without escape sequences gets spaces over what a longer line before left.
TEST(TerminalEvents, APlainLineOverwritesTheRestWithSpaces) {
  TerminalEvents events(EventOutput::kPlainLine, 200);
  testing::internal::CaptureStderr();
  events.extra({"HD textures", 10'485'760, 100'000'000});
  events.update({"0.5.5", 0, 0});
  events.finish();
  // 10'485'760 of 100'000'000 is 10.49 percent, cut to 10, which fills 2 of the 20 cells.
  const std::string longer = "[##..................] 10 %  Ставлю «HD textures»: 10 из 100 МБ";
  const std::string shorter = "Лаунчер 0.5.5: Скачиваю…";
  // The padding is the difference in characters, as Cyrillic letters take two bytes each and a
  // byte count would give the wrong number of spaces.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\r" + longer + "\r" + shorter +
                std::string(character_count(longer) - character_count(shorter), ' ') + "\n");
  // The same text is 8 bytes long, so this pins the helper that the expected padding relies on.
  EXPECT_EQ(character_count("≈ 2 ч"), 5U);
}

}  // namespace
}  // namespace hm::cli
