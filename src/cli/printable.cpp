// Outside text made safe for a terminal.
#include "cli/printable.hpp"

#include <algorithm>

#include "base/unicode.hpp"

namespace hm::cli {

std::string printable(std::string_view text) {
  std::string valid = to_valid_utf8(text);
  std::ranges::replace(valid, '\t', ' ');
  return escape_control_characters(valid);
}

}  // namespace hm::cli
