// The words the terminal says: ui/words.json, the file the page's format.js reads, built into the
// program (src/cli/embed_words.cmake). Every sentence of the terminal comes from there, so the
// two front ends say the same thing in the same words. Read-only after the first use; any thread.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace hm::cli {

// The member of ui/words.json at `path` ({"realm", "titles", "up"}); null when there is none.
const Json& words(std::initializer_list<std::string_view> path);

// The text at `path`; "" when there is none or it is not text.
std::string_view word(std::initializer_list<std::string_view> path);

// A value for one {name} of a template.
struct Filling {
  std::string_view name;
  std::string text;
};

// `text` with each {name} replaced by its filling; a name without one stays as it is.
std::string fill(std::string_view text, std::span<const Filling> fillings);
inline std::string fill(std::string_view text, std::initializer_list<Filling> fillings) {
  return fill(text, std::span(fillings.begin(), fillings.size()));
}

}  // namespace hm::cli
