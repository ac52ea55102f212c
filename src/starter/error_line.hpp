// The starter's one way to tell the player what went wrong: a line on the standard error. Main
// thread.
#pragma once

#include <string_view>

namespace hm::starter {

// Writes `sentence` and a line end: as UTF-16 to a console, whatever its code page, else as UTF-8
// (a pipe or a file).
void write_error_line(std::string_view sentence);

}  // namespace hm::starter
