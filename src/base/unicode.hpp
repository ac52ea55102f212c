// UTF-8 checks and repair shared by every reader of outside text.
#pragma once

#include <string>
#include <string_view>

namespace hm {

bool is_valid_utf8(std::string_view text);
// Replaces each invalid sequence by U+FFFD, as the system's lossy conversions do.
std::string to_valid_utf8(std::string_view text);

// Control characters are the C0 set (U+0000 to U+001F), DEL and the C1 set (U+0080 to U+009F,
// as UTF-8). None belongs in a file name, and shown raw they cut or garble a sentence.
bool has_control_character(std::string_view text);
// The text with each control character written as "\uXXXX", so that a sentence quoting outside
// text shows what it holds.
std::string escape_control_characters(std::string_view text);
// Whether `text` can stand in one line of a text file: no CR, LF or NUL, any of which ends a
// line for the readers of the game's files.
bool fits_one_line(std::string_view text);

}  // namespace hm
