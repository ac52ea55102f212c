// The improvements block's words for the terminal.
#include "cli/extras_text.hpp"

#include "cli/page_words.hpp"
#include "cli/printable.hpp"

namespace hm::cli {

namespace {

// "установлена 1.0", "установлена 0.9, на сайте 1.0", or "" when nothing is installed.
std::string installed_words(const Json& item) {
  // A null default makes a missing member look the same as an explicit null, and the type test
  // then covers both. `item` must be an object, since value() throws on other types; extras_text
  // checks that first.
  Json installed = item.value("installed", Json());
  if (!installed.is_string()) {
    return "";
  }
  std::string words = "установлена " + printable(installed.get<std::string>());
  Json published = item.value("version", Json());
  // The site's version is mentioned only when it differs. The comparison is plain inequality, so
  // an older published version is shown as well as a newer one.
  if (published.is_string() && published != installed) {
    words += ", на сайте " + printable(published.get<std::string>());
  }
  return words;
}

}  // namespace

std::string extras_text(const Json& items) {
  // A result that isn't a list gets the same sentence as an empty list, so the loop below can
  // iterate freely.
  if (!items.is_array() || items.empty()) {
    return "Улучшений для клиента пока нет.\n";
  }
  std::string text;
  std::size_t on = 0;
  for (const auto& item : items) {
    if (!item.is_object()) {
      continue;
    }
    // Comparing with a JSON true instead of converting means a missing or non-boolean "on", such
    // as 1 or "true", counts as off and throws nothing.
    bool is_on = item.value("on", Json()) == Json(true);
    on += is_on ? 1 : 0;
    text += is_on ? "[✓] " : "[ ] ";
    text += printable(text_of(item.value("title", Json())));
    text += ' ';
    text += size_hint(bytes_of(item.value("size", Json())));
    // Shown whether or not the item is on, so an improvement that is switched off but has an
    // installed version still displays it.
    if (std::string installed = installed_words(item); !installed.empty()) {
      text += " · " + installed;
    }
    text += '\n';
    if (std::string note = text_of(item.value("note", Json())); !note.empty()) {
      text += "    " + printable(note) + '\n';
    }
  }
  text += "включено " + std::to_string(on) + " из " + std::to_string(items.size()) + '\n';
  return text;
}

}  // namespace hm::cli
