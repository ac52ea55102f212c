// The realm block's words for the terminal.
#include "cli/realm_text.hpp"

#include "cli/page_words.hpp"
#include "cli/printable.hpp"

namespace hm::cli {

namespace {

// Turns the realm's status document into a few lines of text, checking the type of each member
// before using it, since any of them may be missing or malformed. An unreadable document or a
// closed world ends early with a fixed note. Otherwise the counts, their noun forms and the phase
// found in the timeline make one line, followed by the start time if it can be read.
bool given(const Json& value) {
  return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

// The timeline entry of the current phase: "Зул'Гуруб, до 60"; empty when it is not known.
std::string current_phase(const Json& status) {
  auto phase = status.find("phase");
  if (phase == status.end() || !phase->is_object()) {
    return "";
  }
  auto current = phase->find("current");
  auto timeline = phase->find("timeline");
  // The order counts: the end() and type tests must come before `get_ref`, which throws on a value
  // that is not a string.
  if (current == phase->end() || !current->is_string() ||
      current->get_ref<const std::string&>().empty() || timeline == phase->end() ||
      !timeline->is_array()) {
    return "";
  }
  for (const auto& entry : *timeline) {
    // An entry without an id yields null here, which never equals the string in `current`, so it
    // is skipped. The first match wins.
    if (!entry.is_object() || entry.value("id", Json()) != *current) {
      continue;
    }
    Json title = entry.value("title", Json());
    Json cap = entry.value("cap", Json());
    return (given(title) ? text_of(title) : "—") + ", " + (given(cap) ? "до " + text_of(cap) : "—");
  }
  return "";
}

}  // namespace

std::string realm_text(const Json& status) {
  if (!status.is_object()) {
    return "Нет связи с сайтом\n"
           "Проверьте интернет. Если он есть, сайт мира временно недоступен.\n";
  }
  // Only a boolean true counts as open; a missing member, 1 or "true" all read as closed.
  if (status.value("online", Json()) != Json(true)) {
    return "Мир закрыт\n"
           "Сервер не отвечает — скорее всего, перезапуск или обслуживание. Загляните через "
           "несколько минут.\n";
  }
  std::int64_t players = count_of(status.value("players", Json()));
  std::int64_t bots = count_of(status.value("bots", Json()));
  std::string line = "Мир открыт · " + std::to_string(players) + ' ';
  line += plural(players, "игрок", "игрока", "игроков");
  line += " · " + std::to_string(bots) + ' ';
  line += plural(bots, "бот", "бота", "ботов");
  if (std::string phase = current_phase(status); !phase.empty()) {
    line += " · " + phase;
  }
  // The phase title is outside text, so the whole line is escaped; the line break is added
  // afterwards because `printable` would escape it too.
  std::string text = printable(line) + '\n';
  Json since = status.value("since", Json());
  std::string since_shown = since.is_string() ? date_time(since.get<std::string>()) : "—";
  // `date_time` also answers "—" for a stamp it cannot read, so this one test covers both a
  // missing and an unreadable time.
  if (since_shown != "—") {
    text += "Мир работает без перезапуска с " + since_shown + ".\n";
  }
  return text;
}

}  // namespace hm::cli
