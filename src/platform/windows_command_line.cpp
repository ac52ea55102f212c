// The quoting rules of CommandLineToArgvW: 2n backslashes before a quote are n backslashes and
// the quote opens or closes; 2n+1 are n backslashes and a literal quote; backslashes before any
// other character are literal.
#include "platform/windows_command_line.hpp"

// <windows.h> before the headers that build on it.
#include <windows.h>

#include <shellapi.h>

#include "base/windows_text.hpp"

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
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on chained operator+.
  std::string line = "\"";
  line += program;
  line += '"';
  for (const auto& argument : arguments) {
    line += ' ';
    line += quote_argument(argument);
  }
  return line;
}

std::vector<std::string> program_arguments() {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) {
    arguments.push_back(narrow(words[i]));
  }
  ::LocalFree(words);
  return arguments;
}

}  // namespace hm
