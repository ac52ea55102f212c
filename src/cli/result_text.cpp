// Results for scripts and for people.
#include "cli/result_text.hpp"

#include "cli/extras_text.hpp"
#include "cli/format.hpp"
#include "cli/news_text.hpp"
#include "cli/printable.hpp"
#include "cli/realm_text.hpp"
#include "cli/status_text.hpp"

namespace hm::cli {

namespace {

std::string line(std::string text) {
  text += '\n';
  return text;
}

std::string dumped(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The sentence of words.json's answers: the switch of an improvement as the window tells it, the
// own-client mode by the mode it was set to, every other command by its answer.
std::string sentence(const Answer& answer) {
  if (answer.command == "set_extra") {
    return extra_outcome(text_of(argument(answer.args, "id")),
                         argument(answer.args, "on") == Json(true), Json{{"value", answer.result}})
        .message;
  }
  if (answer.command == "set_own_client") {
    return answer_text(answer.command, argument(answer.args, "enabled"));
  }
  return answer_text(answer.command, answer.result);
}

std::string person_text(const Answer& answer, std::string_view site_origin) {
  // The documents the window draws as blocks of their own.
  if (answer.command == "status") {
    return status_text(answer.result);
  }
  if (answer.command == "realm") {
    return realm_text(answer.result);
  }
  if (answer.command == "news") {
    return news_text(answer.result, site_origin);
  }
  if (answer.command == "extras") {
    return extras_text(answer.result);
  }
  std::string said = sentence(answer);
  return line(printable(said.empty() ? dumped(answer.result) : said));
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
    return line(dumped(answer.result));
  }
  return person_text(answer, site_origin);
}

}  // namespace hm::cli
