// The strict UTF-8 decoder, the White_Space table, UTF-16 and the control characters of outside
// text.
#include "base/unicode.hpp"

#include <cstddef>
#include <cstdio>

namespace hm {

namespace {

// Length of the valid sequence starting at `i`, or 0 when it is not valid.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  // char may be signed, and then 0xC3 would compare as a negative number; all the range checks
  // below need 0 to 255.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  // The range allowed for the second byte. Some leads narrow it; the third and fourth bytes always
  // have the full 0x80 to 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
    // would give a surrogate (ED A0 80 is U+D800).
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF is
    // U+10FFFF, the last there is.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // Must come before the bytes after the lead are read: a sequence cut off by the end of the text
  // is invalid.
  if (i + length > text.size()) {
    return 0;
  }
  if (byte(i + 1) < low || byte(i + 1) > high) {
    return 0;
  }
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
      return 0;
    }
  }
  return length;
}

// The code point of the control character at `i` and its length in bytes; length 0 when the
// character there is not one.
struct Control {
  unsigned code = 0;
  std::size_t length = 0;
};

Control control_at(std::string_view text, std::size_t i) {
  auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x20 || lead == 0x7F) {
    return {lead, 1};
  }
  // U+0080 to U+009F are written as C2 and then a byte equal to the code point, so C2 85 gives
  // 0x85. A lone 0x85 is not taken for a control character.
  if (lead == 0xC2 && i + 1 < text.size()) {
    auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) {
      return {next, 2};
    }
  }
  return {};
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace

std::optional<CodePoint> decode_utf8(std::string_view text, std::size_t i) {
  const std::size_t length = i < text.size() ? sequence_length(text, i) : 0;
  if (length == 0) {
    return std::nullopt;
  }
  auto byte = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[i + k]));
  };
  // Indexed by the sequence length; each mask keeps the lead's payload bits. For C3 A9: 0xC3 &
  // 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
  static constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = byte(0) & kLeadMask[length];
  for (std::size_t k = 1; k < length; ++k) {
    value = (value << 6) | (byte(k) & 0x3F);
  }
  return CodePoint{value, length};
}

std::size_t previous_code_point(std::string_view text, std::size_t end) {
  // `end` must be from 1 to text.size(), as 0 would wrap around. The loop steps back over
  // continuation bytes: in "aé" with end 3 it passes index 2 and stops at 1. It does not check
  // that the sequence is valid.
  std::size_t i = end - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
    --i;
  }
  return i;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = sequence_length(text, i);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = sequence_length(text, i);
    if (length == 0) {
      // One U+FFFD for each bad byte, then decoding resumes at the next: E2 82 41 becomes two
      // replacements and "A", so a broken sequence does not swallow the character after it.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

// Encodes the value without checking it, so surrogates have to be replaced beforehand, as
// utf8_from_utf16 does. U+20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t value) {
  auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
  if (value < 0x80) {
    put(value);
  } else if (value < 0x800) {
    put(0xC0 | (value >> 6));
    put(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    put(0xE0 | (value >> 12));
    put(0x80 | ((value >> 6) & 0x3F));
    put(0x80 | (value & 0x3F));
  } else {
    put(0xF0 | (value >> 18));
    put(0x80 | ((value >> 12) & 0x3F));
    put(0x80 | ((value >> 6) & 0x3F));
    put(0x80 | (value & 0x3F));
  }
}

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<CodePoint> point = decode_utf8(text, i);
    const char32_t value = point ? point->value : kReplacementCharacter;
    i += point ? point->length : 1;
    if (value < 0x10000) {
      out += static_cast<char16_t>(value);
    } else {
      // The 20 bits left after subtracting 0x10000 are split in two tens: U+1F600 leaves 0xF600,
      // which gives D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t value = text[i];
    const bool high = value >= 0xD800 && value <= 0xDBFF;
    const bool low_next = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (high && low_next) {
      // The increment inside the expression consumes the low half, so the loop does not meet it
      // again as a lone surrogate.
      value = 0x10000 + ((value - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (value >= 0xD800 && value <= 0xDFFF) {
      value = kReplacementCharacter;
    }
    append_utf8(out, value);
  }
  return out;
}

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (control_at(text, i).length != 0) {
      return true;
    }
  }
  return false;
}

bool fits_one_line(std::string_view text) {
  // The length is given because the set contains a NUL, at which a plain C string would end.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string escape_control_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    Control control = control_at(text, i);
    if (control.length == 0) {
      // Going byte by byte leaves longer characters whole: their continuation bytes never look
      // like a control character's first byte.
      out += text[i++];
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", control.code);
    out += escape;
    i += control.length;
  }
  return out;
}

}  // namespace hm
