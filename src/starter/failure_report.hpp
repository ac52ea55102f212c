// The starter's one way to tell the player what went wrong: a line on the standard error, or a
// message box for a starter that has none (the window's, started from the Start menu). Main
// thread.
#pragma once

#include <string_view>

namespace hm::starter {

// Writes `sentence` and a line end to the standard error when this process has one: as UTF-16 to
// a console, whatever its code page, else as UTF-8 (a pipe or a file). Without one it shows
// `sentence` in a message box titled with the product's name and returns when it is closed.
void report_failure(std::string_view sentence);

}  // namespace hm::starter
