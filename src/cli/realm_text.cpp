// The realm block's words for the terminal.
#include "cli/realm_text.hpp"

#include "cli/format.hpp"
#include "cli/printable.hpp"
#include "cli/words.hpp"

namespace hm::cli {

std::string realm_text(const Json& status) {
  const RealmView view = realm_view(status);
  std::string text =
      view.summary.empty()
          ? view.title
          : fill(word({"realm", "line"}), {{"title", view.title}, {"summary", view.summary}});
  text = printable(text) + '\n';
  if (view.note) {
    text += *view.note + '\n';
  }
  // Where the window would show a date it cannot read ("с —"), the terminal leaves the line out.
  if (!view.since.empty() && date_time(status.value("since", Json())) != word({"unknown"})) {
    text += fill(word({"realm", "running"}), {{"since", view.since}}) + '\n';
  }
  return text;
}

}  // namespace hm::cli
