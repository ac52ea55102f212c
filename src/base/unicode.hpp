// UTF-8 and white space for every reader of outside text: one strict decoder (no overlong forms,
// no surrogates, nothing above U+10FFFF), the Unicode White_Space property, and UTF-16 for the
// systems that name files in it. Pure; any thread.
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

// Appends the UTF-8 sequence of `value` (a code point, not a surrogate).
void append_utf8(std::string& out, char32_t value);

// UTF-16 for the system's calls and back. Both are total: an invalid UTF-8 sequence, or an
// unpaired surrogate in UTF-16, becomes U+FFFD, as the system's own conversions do.
std::u16string utf16_from_utf8(std::string_view text);
std::string utf8_from_utf16(std::u16string_view text);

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
