// The quoting rules of CommandLineToArgvW: 2n backslashes before a quote are n backslashes and
// the quote opens or closes; 2n+1 are n backslashes and a literal quote; backslashes before any
// other character are literal.
#include "platform/windows_command_line.hpp"

namespace hm {

std::string quote_argument(std::string_view argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');  // they stand before the closing quote
  quoted += '"';
  return quoted;
}

std::string command_line(std::string_view program, const std::vector<std::string>& arguments) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string.
  std::string line = "\"";
  line += program;
  line += '"';
  for (const auto& argument : arguments) {
    line += ' ';
    line += quote_argument(argument);
  }
  return line;
}

}  // namespace hm
