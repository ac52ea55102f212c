// The program's name is skipped by the C runtime's rule for argv[0]: a quote only opens or closes
// a quoted stretch, and no backslash escapes anything there.
#include "starter/command_tail.hpp"

namespace hm::starter {

std::wstring_view command_tail(std::wstring_view command_line) {
  bool quoted = false;
  std::size_t end = 0;
  for (; end < command_line.size(); ++end) {
    const wchar_t c = command_line[end];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && (c == L' ' || c == L'\t')) {
      break;
    }
  }
  return command_line.substr(end);
}

}  // namespace hm::starter
