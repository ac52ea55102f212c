// A Windows command line from an argument vector, quoted so that CommandLineToArgvW (and the C
// runtime's parser every program starts with) gives the same words back: no shell sees it; and
// the running program's own arguments read back the same way. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hm {

// One argument in double quotes: a quote inside becomes \", and backslashes before a quote or the
// closing quote are doubled; other backslashes stay as they are.
std::string quote_argument(std::string_view argument);

// The program's name in plain quotes (the parsers read the first word without escapes; a
// Windows file name holds no quote), then each argument quoted, separated by spaces.
std::string command_line(std::string_view program, const std::vector<std::string>& arguments);

// This program's arguments after its name, in UTF-8: GetCommandLineW split by CommandLineToArgvW
// (the C runtime's argv is in the ANSI code page, which cannot hold every name).
std::vector<std::string> program_arguments();

}  // namespace hm
