// The improvements block's words for the terminal.
#include "cli/extras_text.hpp"

#include "cli/format.hpp"
#include "cli/printable.hpp"
#include "cli/words.hpp"

namespace hm::cli {

namespace {

// "установлена 1.0", "установлена 0.9, на сайте 1.0", or "" when nothing is installed.
std::string installed_words(const Json& item) {
  // A missing member and a null one both arrive here as null, so one is_string() test covers them.
  Json installed = item.value("installed", Json());
  if (!installed.is_string()) {
    return "";
  }
  std::string words =
      fill(word({"extras", "installed"}), {{"version", installed.get<std::string>()}});
  Json published = item.value("version", Json());
  // Versions are compared for equality, not order: any difference adds the published one. The
  // phrase built so far becomes the `installed` part of the longer one.
  if (published.is_string() && published != installed) {
    words = fill(word({"extras", "published"}),
                 {{"installed", words}, {"version", published.get<std::string>()}});
  }
  return printable(words);
}

}  // namespace

std::string extras_text(const Json& items) {
  if (!items.is_array() || items.empty()) {
    return std::string(word({"extras", "none"})) + '\n';
  }
  std::string text;
  for (const auto& item : items) {
    // Such an entry gets no row, yet extras_summary still counts it in its total.
    if (!item.is_object()) {
      continue;
    }
    // The mark needs a JSON true; 1 or "true" leaves the box empty.
    text += item.value("on", Json()) == Json(true) ? "[✓] " : "[ ] ";
    text += printable(text_of(item.value("title", Json())));
    text += ' ';
    text += extra_hint(bytes_of(item.value("size", Json())));
    if (std::string installed = installed_words(item); !installed.empty()) {
      text += " · " + installed;
    }
    text += '\n';
    // An absent, null or empty note adds no line.
    if (std::string note = text_of(item.value("note", Json())); !note.empty()) {
      text += "    " + printable(note) + '\n';
    }
  }
  text += extras_summary(items) + '\n';
  return text;
}

}  // namespace hm::cli
