// ui/words.json, parsed once from the copy the build put into the program.
#include "cli/words.hpp"

#include <algorithm>

namespace hm::cli {

// Defined in the generated words_json.cpp.
extern const std::string_view kWordsJson;

namespace {

const Json& all_words() {
  // The build checked the file; should it still not parse, every word is empty and the tests fail.
  static const Json parsed = parse_json_strict(kWordsJson).value_or(Json::object());
  return parsed;
}

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

const Json& words(std::initializer_list<std::string_view> path) {
  static const Json none;
  const Json* at = &all_words();
  for (std::string_view name : path) {
    if (!at->is_object()) {
      return none;
    }
    auto found = at->find(name);
    if (found == at->end()) {
      return none;
    }
    at = &*found;
  }
  return *at;
}

std::string_view word(std::initializer_list<std::string_view> path) {
  const Json& found = words(path);
  return found.is_string() ? std::string_view(found.get_ref<const std::string&>()) : "";
}

std::string fill(std::string_view text, std::span<const Filling> fillings) {
  std::string filled;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('{', at);
    std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      break;
    }
    std::string_view name = text.substr(open + 1, close - open - 1);
    auto filling = std::ranges::find(fillings, name, &Filling::name);
    bool named = !name.empty() && std::ranges::all_of(name, name_char);
    filled += text.substr(at, open - at);
    if (named && filling != fillings.end()) {
      filled += filling->text;
      at = close + 1;
    } else {
      filled += '{';
      at = open + 1;
    }
  }
  filled += text.substr(at);
  return filled;
}

}  // namespace hm::cli
