// UTF-8 and white space for every reader of outside text: one strict decoder (no overlong forms,
// no surrogates, nothing above U+10FFFF) and the Unicode White_Space property. Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hm {

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;  // bytes of its UTF-8 sequence
};

// The code point whose sequence starts at byte `i` of `text`; nothing when no valid sequence
// starts there.
std::optional<CodePoint> decode_utf8(std::string_view text, std::size_t i);

// The start of the code point whose last byte is at `end - 1` (of valid UTF-8 text).
std::size_t previous_code_point(std::string_view text, std::size_t end);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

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

// UTF-16, the text of Windows' calls: an invalid UTF-8 sequence becomes U+FFFD, and so does a
// lone surrogate on the way back (Windows file names may hold one).
std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

}  // namespace hm
