// A Windows command line from an argument vector, quoted so that CommandLineToArgvW (and the C
// runtime's parser every program starts with) gives the same words back: no shell sees it. Pure;
// any thread.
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

}  // namespace hm
