// Config.wtf's line format: lenient decoding, Unicode white space, CRLF on every write.
#include "wow/wtf_file.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>

#include "base/ascii.hpp"
#include "base/atomic_write.hpp"
#include "base/read_file.hpp"
#include "base/system_error.hpp"
#include "base/unicode.hpp"

namespace hm {

namespace {

// The code point at `i` of text already made valid UTF-8.
CodePoint code_point_at(std::string_view text, std::size_t i) {
  // A sequence that does not decode counts as one U+FFFD of length 1, so the loops that step by
  // `length` always move forward.
  return decode_utf8(text, i).value_or(CodePoint{U'\uFFFD', 1});
}

}  // namespace

std::filesystem::path config_wtf_path(const std::filesystem::path& client_dir) {
  return client_dir / "WTF" / "Config.wtf";
}

// Blank lines between others are kept, but a final line end adds none: "a\r\n\r\nb\r\n" gives "a",
// "" and "b".
std::vector<std::string> read_wtf_lines(const std::filesystem::path& client_dir) {
  std::vector<std::string> lines;
  auto bytes = read_whole_file(config_wtf_path(client_dir), kMaxConfigWtfBytes);
  if (!bytes) {
    return lines;
  }
  // `rest` and `line` are views into this string, so it must outlive the loop; the lines returned
  // are copies.
  std::string text = to_valid_utf8(*bytes);
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
    std::string_view line = rest.substr(0, end);
    // CR LF is taken as one line end, otherwise it would yield an extra empty line. The min covers
    // a last line without an end, where end + 1 would pass the end of the text.
    rest.remove_prefix(rest.substr(end).starts_with("\r\n") ? end + 2
                                                            : std::min(end + 1, rest.size()));
    // The cut comes after the split, so a NUL drops only the remainder of its own line:
    // "ab\0cd\nef" gives "ab" and "ef".
    lines.emplace_back(line.substr(0, line.find('\0')));
  }
  return lines;
}

Result<void> write_wtf_lines(const std::filesystem::path& client_dir,
                             const std::vector<std::string>& lines) {
  // All lines are checked before the disk is touched, so a refusal leaves both folder and file as
  // they were.
  for (const auto& line : lines) {
    if (!fits_one_line(line)) {
      return fail(ErrorCode::kInternal,
                  "Значение с переводом строки или символом NUL не записано в Config.wtf.");
    }
  }
  auto path = config_wtf_path(client_dir);
  std::error_code error;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    return fail(ErrorCode::kDisk, system_error_text(error));
  }
  std::string text;
  for (const auto& line : lines) {
    if (!is_blank(line)) {
      text += line;
      text += "\r\n";
    }
  }
  return write_file_atomically(path, text);
}

// The result is a view into `text` and is valid only as long as that text is.
std::string_view trim_white(std::string_view text) {
  while (!text.empty()) {
    const CodePoint first = code_point_at(text, 0);
    if (!is_white_space(first.value)) {
      break;
    }
    text.remove_prefix(first.length);
  }
  while (!text.empty()) {
    // Steps back by a whole code point, since white space may take several bytes, as U+00A0 takes
    // two; testing the last byte alone would miss it.
    std::size_t start = previous_code_point(text, text.size());
    if (!is_white_space(code_point_at(text, start).value)) {
      break;
    }
    text.remove_suffix(text.size() - start);
  }
  return text;
}

// Text that begins with white space gives an empty word, so callers trim first unless an empty
// piece is meaningful to them.
std::string_view leading_word(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint c = code_point_at(text, i);
    if (is_white_space(c.value)) {
      return text.substr(0, i);
    }
    i += c.length;
  }
  return text;
}

bool is_blank(std::string_view text) {
  return trim_white(text).empty();
}

// `name` points into `line`, which must outlive the result, while `value` is a copy. For `set a
// "1"` the pieces are "set" and "a", and the value is 1.
std::optional<SettingLine> parse_setting_line(std::string_view line) {
  std::string_view rest = trim_white(line);
  // The next piece up to a single white-space character, which is consumed.
  auto next_piece = [&rest]() {
    std::string_view piece = leading_word(rest);
    rest.remove_prefix(piece.size());
    if (!rest.empty()) {
      rest.remove_prefix(code_point_at(rest, 0).length);
    }
    return piece;
  };
  std::string_view keyword = next_piece();
  if (!equals_ignoring_ascii_case(keyword, "set")) {
    return std::nullopt;
  }
  SettingLine setting;
  setting.name = next_piece();
  std::string_view value = trim_white(rest);
  // Only quotes at the ends go, so `"a" b"` becomes `a" b`. A lone quote is taken by the first
  // loop and leaves an empty value.
  while (value.starts_with('"')) {
    value.remove_prefix(1);
  }
  while (value.ends_with('"')) {
    value.remove_suffix(1);
  }
  setting.value = std::string(value);
  return setting;
}

// A line break inside `value` is not caught here but by write_wtf_lines, which then refuses the
// whole file.
std::string setting_line(std::string_view name, std::string_view value) {
  std::string line = "SET ";
  line += name;
  line += " \"";
  line += value;
  line += '"';
  return line;
}

}  // namespace hm
