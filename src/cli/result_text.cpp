// Results for scripts and for people.
#include "cli/result_text.hpp"

#include "cli/extras_text.hpp"
#include "cli/news_text.hpp"
#include "cli/page_words.hpp"
#include "cli/printable.hpp"
#include "cli/realm_text.hpp"
#include "cli/status_text.hpp"

namespace hm::cli {

namespace {

// Chooses between two renderings of a command's answer: compact JSON for scripts, or a sentence or
// block of text for a person. The personal form is picked by command name; larger blocks come from
// their own formatters, while short sentences are built here and get their line break from one
// helper. Some sentences depend on the call's arguments as well as its result, which is why both
// travel together. Only a boolean true counts as yes.
bool is_true(const Json& value) {
  return value == Json(true);
}

std::string line(std::string text) {
  text += '\n';
  return text;
}

std::string set_extra_words(const Answer& answer) {
  // A non-empty string in the result is shown in place of the standard sentence; otherwise the
  // wording comes from the call's own `id` and `on` arguments.
  if (answer.result.is_string() && !answer.result.get_ref<const std::string&>().empty()) {
    return printable(answer.result.get<std::string>());
  }
  std::string id = "«" + printable(text_of(argument(answer.args, "id"))) + "»";
  return is_true(argument(answer.args, "on")) ? id + " стоит. Видно со следующего входа в игру."
                                              : id + " убрано из клиента.";
}

std::string person_text(const Answer& answer, std::string_view site_origin) {
  const Json& result = answer.result;
  std::string_view command = answer.command;
  // These four formatters return whole blocks, so their text is passed on without `line`, which
  // would add another line break.
  if (command == "status") {
    return status_text(result);
  }
  if (command == "realm") {
    return realm_text(result);
  }
  if (command == "news") {
    return news_text(result, site_origin);
  }
  if (command == "extras") {
    return extras_text(result);
  }
  if (command == "login") {
    return line("Вход выполнен: " + printable(text_of(result)));
  }
  if (command == "logout") {
    return line("Выход выполнен.");
  }
  if (command == "check_session") {
    return line(is_true(result) ? "Сессия действует." : "Сессия устарела, войдите снова.");
  }
  if (command == "download") {
    return line("Готово: клиент скачан и проверен.");
  }
  if (command == "pause") {
    return line("Здесь ставить на паузу нечего: загрузку в терминале останавливает Ctrl-C.");
  }
  if (command == "play") {
    return line(is_true(result) ? "Игра запускается и войдёт сама — сразу к выбору персонажа."
                                : "Игра запускается. Логин уже введён — осталось набрать пароль.");
  }
  if (command == "pick_dir") {
    // Anything but a string, null included, means that no folder was chosen.
    return line(result.is_string() ? "Папка клиента: " + printable(result.get<std::string>())
                                   : "Папка не изменена.");
  }
  if (command == "set_own_client") {
    return line(is_true(argument(answer.args, "enabled"))
                    ? "Режим «Свой клиент» включён: лаунчер не проверяет и не меняет файлы игры."
                    : "Режим «Свой клиент» выключен: лаунчер снова следит за файлами клиента.");
  }
  if (command == "client_outdated") {
    return line(is_true(result) ? "Есть обновление клиента: его скачает hollowmere-cli download."
                                : "Клиент не устарел.");
  }
  if (command == "set_extra") {
    return line(set_extra_words(answer));
  }
  if (command == "open_site" || command == "open_url") {
    return line("Открываю в браузере.");
  }
  if (command == "self_update") {
    return line("Установлена последняя версия лаунчера.");
  }
  // A command without a sentence of its own still shows its result, as JSON with control
  // characters escaped.
  return line(printable(result.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

}  // namespace

Json argument(const Json& args, std::string_view name) {
  // `value` throws on anything but an object, so a call without an argument object gets null for
  // every name.
  return args.is_object() ? args.value(name, Json()) : Json();
}

ResultStyle result_style(bool json_requested, bool stdout_is_terminal) {
  return json_requested || !stdout_is_terminal ? ResultStyle::kJson : ResultStyle::kPerson;
}

std::string result_output(ResultStyle style, const Answer& answer, std::string_view site_origin) {
  if (style == ResultStyle::kJson) {
    // Indent -1 keeps the document on one line, and false leaves Cyrillic unescaped. The replace
    // handler puts U+FFFD in place of invalid UTF-8, where the default handler would throw.
    return line(answer.result.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  return person_text(answer, site_origin);
}

}  // namespace hm::cli
