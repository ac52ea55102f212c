// Outside text (the site's news, titles, notes, folder names) made safe to print on a terminal:
// an escape sequence in it could otherwise move the cursor, recolour or retitle the terminal.
// Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace hm::cli {

// `text` as valid UTF-8 (each bad sequence a U+FFFD), a tab as a space, and every other control
// character written out as "\uXXXX". Line breaks are control characters here too: a caller that
// keeps lines splits them first.
std::string printable(std::string_view text);

}  // namespace hm::cli
