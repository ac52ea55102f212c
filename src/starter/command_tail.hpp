// The arguments of a Windows command line as one piece of text, so that a program can hand them on
// unchanged. Pure; any thread.
#pragma once

#include <string_view>

namespace hm::starter {

// What follows the program's name in `command_line`, from the white space after the name on. The
// name ends as the C runtime's parser ends it: at the first space or tab outside double quotes.
std::wstring_view command_tail(std::wstring_view command_line);

}  // namespace hm::starter
