// The wording of results for a person at a terminal: each command's result as the text printed.
// The page's rules under it (numbers, counts, dates) are held to tests/cases/format.json.
#include "cli/result_text.hpp"

#include <gtest/gtest.h>

#include "cli/error_text.hpp"
#include "cli/words.hpp"
#include "commands/commands.hpp"

namespace hm::cli {
namespace {

// Differs from the hollowmere.example link inside a post's body, so the expected texts show which
// addresses are built from the origin and which are passed through from the post.
constexpr std::string_view kOrigin = "https://realm.example";

// Renders a result the way a person at a terminal sees it. A case that writes {} for its arguments
// hands over a JSON null and not this default object, so the wording has to cope with null
// arguments too.
std::string person(std::string_view command, const Json& result,
                   const Json& args = Json::object()) {
  return result_output(ResultStyle::kPerson, {command, args, result}, kOrigin);
}

// A status record of a logged-in player with no client yet; `changes` overrides members.
Json status_with(const Json& changes) {
  // The defaults describe a folder with nothing in it. Overrides replace whole members, and
  // passing {} gives a null whose items() is empty, so the defaults stay as they are.
  Json status{{"username", "demo"},      {"install_dir", "/home/p/Games/Hollowmere"},
              {"installed", false},      {"busy", false},
              {"own_client", false},     {"client_note", nullptr},
              {"foreign_client", false}, {"partial", false},
              {"partial_done", 0},       {"partial_total", 0},
              {"version", "0.5.4"}};
  for (const auto& [name, value] : changes.items()) {
    status[name] = value;
  }
  return status;
}

// The name only labels a failure. The expected text is an owned string because many cases join it
// at run time from a shared beginning; a view would be left pointing at a destroyed temporary.
struct Case {
  std::string_view name;
  std::string_view command;
  Json result;
  Json args;
  std::string text;
};

// EXPECT and not ASSERT, so one wrong wording does not hide the cases after it.
void expect_texts(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(person(c.command, c.result, c.args), c.text) << c.name;
  }
}

TEST(ResultText, StatusTellsTheAccountFolderStateAndWhatDownloadWouldDo) {
  // The first three lines of a logged-in player's status. The logged-out case spells out its own
  // because its account line differs.
  const std::string head =
      "Hollowmere, лаунчер 0.5.4\n"
      "Аккаунт     demo\n"
      "Папка       /home/p/Games/Hollowmere\n";
  expect_texts({
      {"logged out, nothing downloaded",
       "status",
       status_with({{"username", nullptr}}),
       {},
       "Hollowmere, лаунчер 0.5.4\n"
       "Аккаунт     вход не выполнен\n"
       "Папка       /home/p/Games/Hollowmere\n"
       "Состояние   не скачан\n"
       "download    сначала войдите: hollowmere-cli login username=ЛОГИН\n"},
      {"nothing downloaded",
       "status",
       status_with({}),
       {},
       head + "Состояние   не скачан\ndownload    скачает клиент\n"},
      {"paused with the total known",
       "status",
       status_with(
           {{"partial", true}, {"partial_done", 120'000'000}, {"partial_total", 300'000'000}}),
       {},
       head + "Состояние   скачан не до конца\n"
              "            Пауза: скачано 0,1 из 0,3 ГБ. Загрузка продолжится с того же места.\n"
              "download    продолжит загрузку с того же места\n"},
      {"paused before a manifest was seen",
       "status",
       status_with({{"partial", true}, {"partial_done", 5000}}),
       {},
       head + "Состояние   скачан не до конца\n"
              "            Пауза. Загрузка продолжится с того же места.\n"
              "download    продолжит загрузку с того же места\n"},
      {"complete",
       "status",
       status_with({{"installed", true}, {"partial_total", 300'000'000}}),
       {},
       head + "Состояние   скачан и проверен\ndownload    проверит файлы и докачает изменённые\n"},
      {"someone else's client",
       "status",
       status_with({{"foreign_client", true}}),
       {},
       head + "Состояние   чужой клиент\n"
              "            Здесь уже есть клиент. «Скачать» вернёт оригинальные файлы, и моды "
              "пропадут.\n"
              "download    скачает клиент поверх этого, моды пропадут\n"},
      {"own client that works",
       "status",
       status_with({{"own_client", true}, {"installed", true}}),
       {},
       head + "Состояние   свой, 3.3.5a (12340)\n"
              "download    ничего: в режиме «Свой клиент» лаунчер не меняет файлы игры\n"},
      {"own client that does not fit, its note with a control character",
       "status",
       status_with({{"own_client", true}, {"client_note", "В этой папке нет Wow.exe\x1b[2J"}}),
       {},
       head + "Состояние   не подходит\n"
              "            В этой папке нет Wow.exe\\u001B[2J\n"
              "download    ничего: в режиме «Свой клиент» лаунчер не меняет файлы игры\n"},
      {"busy wins over everything",
       "status",
       status_with({{"busy", true}, {"installed", true}}),
       {},
       head + "Состояние   загружается\ndownload    ничего: загрузка уже идёт\n"},
      {"not a record", "status", Json("странно"), {}, "странно\n"},
  });
}

// Builds the realm's answer for an open world. Overrides replace top-level members whole, so a
// case that changes the phase has to give both its current id and its timeline.
Json realm_document(const Json& changes) {
  Json phase{{"id", "zg"}, {"title", "Зул'Гуруб"}, {"cap", 60}};
  // The current phase is second in the timeline, so the expected title can only come from matching
  // the id, not from taking the first entry. The start, 04:00 UTC, is expected as 08:00: times in
  // these texts are four hours ahead of UTC.
  Json status{{"online", true},
              {"players", 137},
              {"bots", 2480},
              {"since", "2025-05-03T04:00:00Z"},
              {"phase",
               {{"current", "zg"},
                {"timeline", {Json{{"id", "bwl"}, {"title", "Логово"}, {"cap", 60}}, phase}}}}};
  for (const auto& [name, value] : changes.items()) {
    status[name] = value;
  }
  return status;
}

TEST(ResultText, RealmIsTheWindowsRealmLine) {
  // Shared by the cases where online is not exactly true. The string "yes" counts as closed, just
  // like false.
  const std::string down =
      "Мир закрыт\nСервер не отвечает — скорее всего, перезапуск или обслуживание. Загляните "
      "через несколько минут.\n";
  // The counts cover the Russian plural forms: 1 игрок, 22 бота, 137 игроков, and 11, which ends
  // in 1 yet takes the form игроков. A count given as the text "11" is read as a number, and 3.7
  // is cut to 3, not rounded to 4. A start that is null or unreadable drops the second line. A
  // current phase that the timeline lacks drops the phase, while one found without title or cap
  // shows a dash for each.
  expect_texts({
      {"up, with its phase and start",
       "realm",
       realm_document({}),
       {},
       "Мир открыт · 137 игроков · 2480 ботов · Зул'Гуруб, до 60\n"
       "Мир работает без перезапуска с 3 мая в 08:00.\n"},
      {"singular and few forms, no start time",
       "realm",
       realm_document({{"players", 1}, {"bots", 22}, {"since", nullptr}}),
       {},
       "Мир открыт · 1 игрок · 22 бота · Зул'Гуруб, до 60\n"},
      {"counts as text or fractions, an unreadable start",
       "realm",
       realm_document({{"players", "11"}, {"bots", 3.7}, {"since", "вчера"}}),
       {},
       "Мир открыт · 11 игроков · 3 бота · Зул'Гуруб, до 60\n"},
      {"current phase missing from the timeline",
       "realm",
       realm_document(
           {{"phase", {{"current", "aq"}, {"timeline", Json::array()}}}, {"since", nullptr}}),
       {},
       "Мир открыт · 137 игроков · 2480 ботов\n"},
      {"phase without title or cap",
       "realm",
       realm_document(
           {{"phase", {{"current", "x"}, {"timeline", {{{"id", "x"}}}}}}, {"since", nullptr}}),
       {},
       "Мир открыт · 137 игроков · 2480 ботов · —, —\n"},
      {"escape sequence in a phase title",
       "realm",
       realm_document({{"phase",
                        {{"current", "x"},
                         {"timeline", {{{"id", "x"}, {"title", "\x1b]0;hi\x07"}, {"cap", 60}}}}}},
                       {"since", nullptr}}),
       {},
       "Мир открыт · 137 игроков · 2480 ботов · \\u001B]0;hi\\u0007, до 60\n"},
      {"down", "realm", realm_document({{"online", false}}), {}, down},
      {"online only when exactly true", "realm", realm_document({{"online", "yes"}}), {}, down},
      {"not an object",
       "realm",
       Json::array(),
       {},
       "Нет связи с сайтом\nПроверьте интернет. Если он есть, сайт мира временно недоступен.\n"},
  });
}

// The author is the same in each post made here; cases about an odd author or picture build or
// change the object themselves.
Json post(std::string_view title, std::string_view at, std::string_view body) {
  return Json{{"title", title}, {"at", at}, {"author", "Хранитель"}, {"body", body}};
}

TEST(ResultText, NewsShowsTheLatestPostsWithDatesParagraphsAndLinks) {
  // The body mixes line endings on purpose. A line holding only a space and a run of three
  // newlines both part paragraphs, a single newline stays a line break, and the trailing spaces
  // go. In the printed text each line is indented by two spaces and no blank line is left between
  // paragraphs.
  Json first = post("Открыт Зул'Гуруб", "2025-05-03T10:00:00Z",
                    "Джунгли снова дышат.\r\n \r\nДве строки\nодного абзаца.\n\n\n"
                    "Подробности: https://hollowmere.example/guides/zg  \n");
  // A path relative to the site; the expected picture line puts kOrigin in front of it.
  first["image"] = "/media/news/zg.svg";
  // A number as the title is printed as 7, a date that is not text becomes a dash, and a null
  // author becomes nothing, which leaves "— · " with its trailing space. The tab turns into a
  // space and ESC into visible text. The bare 42 still takes up a post: an empty title, a dash and
  // no body.
  Json odd = Json::array(
      {Json{{"title", 7}, {"at", 5}, {"author", nullptr}, {"body", "\x1b[31mкрасный\tтекст"}}, 42});
  // Seven numbered posts show both the limit of five and that the given order is kept, since the
  // expected text runs from №1 to №5. Their empty dates come out as dashes.
  Json seven = Json::array();
  for (int i = 1; i <= 7; ++i) {
    seven.push_back(post("№" + std::to_string(i), "", ""));
  }
  // Closes each expected text, including those with no posts, so a reader always has the way to
  // the site.
  const std::string all_news = "Все новости на сайте: https://realm.example/#news\n";
  // The second post's date, 20:30 UTC on 31 December, falls at 00:30 on 1 January once the four
  // hours are added: the shift has to carry into the day, the month and the year. The year itself
  // is not printed.
  expect_texts({
      {"a post with a picture, and a plain one",
       "news",
       Json::array(
           {first, post("Профилактика", "2025-12-31T20:30:00Z", "В четверг мир недоступен.")}),
       {},
       "Открыт Зул'Гуруб\n"
       "3 мая в 14:00 · Хранитель\n"
       "  Джунгли снова дышат.\n"
       "  Две строки\n"
       "  одного абзаца.\n"
       "  Подробности: https://hollowmere.example/guides/zg\n"
       "  Картинка: https://realm.example/media/news/zg.svg\n"
       "\n"
       "Профилактика\n"
       "1 января в 00:30 · Хранитель\n"
       "  В четверг мир недоступен.\n"
       "\n" +
           all_news},
      {"members of other types, control characters, a post that is not an object",
       "news",
       odd,
       {},
       "7\n— · \n  \\u001B[31mкрасный текст\n\n\n— · \n\n" + all_news},
      {"the first five of seven",
       "news",
       seven,
       {},
       "№1\n— · Хранитель\n\n№2\n— · Хранитель\n\n№3\n— · Хранитель\n\n№4\n— · Хранитель\n\n"
       "№5\n— · Хранитель\n\n" +
           all_news},
      {"none",
       "news",
       Json::array(),
       {},
       "Пока тихо. Когда владелец мира что-нибудь объявит, это появится здесь.\n" + all_news},
      {"not a list",
       "news",
       Json::object(),
       {},
       "Пока тихо. Когда владелец мира что-нибудь объявит, это появится здесь.\n" + all_news},
  });
}

TEST(ResultText, ExtrasAreCheckMarksSizesAndInstalledVersions) {
  // The id is the same for each item because the printed list does not show it.
  auto item = [](std::string_view title, std::string_view note, std::string_view version,
                 std::uint64_t size, bool on, const Json& installed) {
    return Json{{"id", "x"},    {"title", title}, {"note", note},          {"version", version},
                {"size", size}, {"on", on},       {"installed", installed}};
  };
  // Sizes are decimal: 4096 bytes rounds to 0,0 МБ, 25,000,000 is 25 МБ, and 2,500,000,000 moves
  // on to 2,5 ГБ. The site's version is added only when it differs from the installed one, and a
  // null installed version leaves that part out. An empty note gives no indented line. The last
  // line counts the items switched on, not those installed: two of three here.
  expect_texts({
      {"on and installed, off, on with an older version installed",
       "extras",
       Json::array({item("Часы на экране", "Показывает время сервера при входе в мир.", "1.0", 4096,
                         true, "1.0"),
                    item("DXVK", "", "2.3", 25'000'000, false, nullptr),
                    item("Текстуры", "", "1.0", 2'500'000'000, true, "0.9")}),
       {},
       "[✓] Часы на экране — 0,0 МБ · установлена 1.0\n"
       "    Показывает время сервера при входе в мир.\n"
       "[ ] DXVK — 25 МБ\n"
       "[✓] Текстуры — 2,5 ГБ · установлена 0.9, на сайте 1.0\n"
       "включено 2 из 3\n"},
      {"none", "extras", Json::array(), {}, "Улучшений для клиента пока нет.\n"},
  });
}

TEST(ResultText, OtherCommandsAnswerInOneSentence) {
  // Some answers need the arguments as well as the result. For set_extra a null or empty result
  // gives a sentence made from the id and the on flag, while a result with text is printed in
  // place of that sentence. For play and check_session the boolean result picks the wording, and
  // for pick_dir a null means that the folder was not changed.
  expect_texts({
      {"login", "login", Json("demo"), Json{{"username", "demo"}}, "Вход выполнен: demo\n"},
      {"logout", "logout", Json(), {}, "Выход выполнен.\n"},
      {"play logs in by itself",
       "play",
       Json(true),
       {},
       "Игра запускается и войдёт сама — сразу к выбору персонажа.\n"},
      {"play stops at the password",
       "play",
       Json(false),
       {},
       "Игра запускается. Логин уже введён — осталось набрать пароль.\n"},
      {"download", "download", Json(), {}, "Готово: клиент скачан и проверен.\n"},
      {"session valid", "check_session", Json(true), {}, "Сессия действует.\n"},
      {"session expired", "check_session", Json(false), {}, "Сессия устарела, войдите снова.\n"},
      {"folder chosen", "pick_dir", Json("/games/wow"), {}, "Папка клиента: /games/wow\n"},
      {"folder dialog cancelled", "pick_dir", Json(), {}, "Папка не изменена.\n"},
      {"own client on", "set_own_client", Json(), Json{{"enabled", true}},
       "Режим «Свой клиент» включён: лаунчер не проверяет и не меняет файлы игры.\n"},
      {"client outdated",
       "client_outdated",
       Json(true),
       {},
       "Есть обновление клиента: его скачает hollowmere-cli download.\n"},
      {"improvement switched on", "set_extra", Json(), Json{{"id", "dxvk"}, {"on", true}},
       "«dxvk» стоит. Видно со следующего входа в игру.\n"},
      {"improvement switched off", "set_extra", Json(""), Json{{"id", "dxvk"}, {"on", false}},
       "«dxvk» убрано из клиента.\n"},
      {"improvement with a note", "set_extra", Json("Часы выключены."),
       Json{{"id", "clock"}, {"on", false}}, "Часы выключены.\n"},
  });
}

TEST(ResultText, FailuresInTheWindowsWordsForAPersonAndAsTheyAreForScripts) {
  // One error with the two texts expected from it: what a person reads and what a script receives.
  struct Failure {
    std::string_view command;
    Json args;
    Error error;
    std::string person;
    std::string script;
  };
  // The first two failures carry the same error, yet a person reads different sentences: the
  // command chooses the wording, and for set_extra the id from the arguments goes into it. The
  // AUTH: prefix is dropped for a person and kept for scripts, which can tell failures apart by
  // it. Likewise the ESC byte is made visible for a person, while the script's text keeps it as it
  // was.
  const std::vector<Failure> failures{
      {"download",
       {},
       paused_error(),
       "Пауза. Загрузка продолжится с того же места.\n",
       "PAUSED\n"},
      {"set_extra", Json{{"id", "dxvk"}, {"on", true}}, paused_error(),
       "Пауза. «dxvk» докачается с того же места, когда снова отметите галочку.\n", "PAUSED\n"},
      {"download",
       {},
       {ErrorCode::kAuth, "AUTH: Сессия устарела, войдите снова."},
       "Сессия устарела, войдите снова.\n",
       "AUTH: Сессия устарела, войдите снова.\n"},
      {"open_url",
       Json{{"url", "https://evil.example/"}},
       {ErrorCode::kRefused, "Ссылки на evil\x1b[8m лаунчер не открывает."},
       "Ссылки на evil\\u001B[8m лаунчер не открывает.\n",
       "Ссылки на evil\x1b[8m лаунчер не открывает.\n"},
  };
  // Both styles are made from the same Error, so a change to a person's wording that also reached
  // the scripts' text would fail here.
  for (const auto& f : failures) {
    EXPECT_EQ(error_output(ResultStyle::kPerson, f.command, f.args, f.error), f.person) << f.person;
    EXPECT_EQ(error_output(ResultStyle::kJson, f.command, f.args, f.error), f.script) << f.script;
  }
}

TEST(ResultText, ScriptsGetTheResultAsOneLineOfJson) {
  // Of the four combinations only false, true gives a person's text; a true first argument or a
  // false second one is enough for JSON.
  EXPECT_EQ(result_style(false, true), ResultStyle::kPerson);
  EXPECT_EQ(result_style(true, true), ResultStyle::kJson);
  EXPECT_EQ(result_style(false, false), ResultStyle::kJson);
  EXPECT_EQ(result_style(true, false), ResultStyle::kJson);
  Json result{{"title", "Зул'Гуруб"}, {"n", 1}, {"list", {true, nullptr}}};
  EXPECT_EQ(result_output(ResultStyle::kJson, {"news", Json::object(), result}, kOrigin),
            "{\"title\":\"Зул'Гуруб\",\"n\":1,\"list\":[true,null]}\n");
}

// A command renamed or dropped from the table leaves no words behind for a name nothing calls.
TEST(ResultText, TheAnswersWordsNameOnlyCommandsOfTheTable) {
  // Without this check a missing section could pass unnoticed: a null has no items, so the loop
  // below would run zero times.
  ASSERT_TRUE(words({"answers"}).is_object());
  for (const auto& [name, said] : words({"answers"}).items()) {
    // Checks one direction only: a command that has no words under answers does not fail here.
    EXPECT_NE(find_command(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace hm::cli
