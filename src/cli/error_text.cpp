// Failures for scripts and for people.
#include "cli/error_text.hpp"

#include "cli/page_words.hpp"
#include "cli/printable.hpp"

namespace hm::cli {

namespace {

// `args` holds the call's arguments, from which set_extra's message takes the id it names. The id
// passes through printable because it is outside text about to reach a terminal.
std::string paused_words(std::string_view command, const Json& args) {
  if (command == "set_extra") {
    return "Пауза. «" + printable(text_of(argument(args, "id"))) +
           "» докачается с того же места, когда снова отметите галочку.";
  }
  return "Пауза. Загрузка продолжится с того же места.";
}

// Returns a view into `text`, which must outlive it. Text lacking the marker comes back unchanged;
// otherwise the marker goes together with however many spaces follow it.
std::string_view without_auth_marker(std::string_view text) {
  if (!text.starts_with(kAuthMarker)) {
    return text;
  }
  text.remove_prefix(kAuthMarker.size());
  while (text.starts_with(' ')) {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

std::string error_output(ResultStyle style, std::string_view command, const Json& args,
                         const Error& error) {
  std::string text;
  // The style is tested before the error code, so a script gets pause and session failures with
  // their markers intact; the codes shape the wording for people only.
  if (style == ResultStyle::kJson) {
    text = error.text;
  } else if (error.code == ErrorCode::kPaused) {
    text = paused_words(command, args);
  } else if (error.code == ErrorCode::kAuth) {
    text = printable(without_auth_marker(error.text));
  } else {
    text = printable(error.text);
  }
  text += '\n';
  return text;
}

}  // namespace hm::cli
