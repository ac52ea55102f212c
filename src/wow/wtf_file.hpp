// The line layer of WTF\Config.wtf shared by the CVar editor and the login writer: reading the
// file as lenient UTF-8 lines, white-space trimming, the setting line the launcher writes, and
// the whole-file rewrite with CRLF line ends. Any thread; no locking (one editor at a time).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace hm {

// WTF/Config.wtf inside the client folder.
std::filesystem::path config_wtf_path(const std::filesystem::path& client_dir);

// The longest Config.wtf that is read. The game writes a few hundred short lines (some 10 KB);
// 1 MiB is far above that and keeps a runaway file from taking the process's memory.
inline constexpr std::uint64_t kMaxConfigWtfBytes = 1 << 20;

// The file's lines without their line ends (LF, CR LF or a lone CR); invalid UTF-8 becomes
// U+FFFD, and a line ends its text at a NUL, as the game reads it. A missing or unreadable file,
// or one longer than kMaxConfigWtfBytes, has no lines.
std::vector<std::string> read_wtf_lines(const std::filesystem::path& client_dir);

// Creates the WTF folder when needed and replaces the file atomically: the non-blank lines, each
// followed by "\r\n". A line with a CR, LF or NUL (see fits_one_line) refuses the whole write
// and nothing is written, since the game would read the rest as a setting of its own; so does a
// WTF folder that is a symbolic link (the link clause of base/safe_path). Any other error is the
// system's description.
Result<void> write_wtf_lines(const std::filesystem::path& client_dir,
                             const std::vector<std::string>& lines);

// The leading run of `text` up to its first white-space character (all of it when there is none).
std::string_view leading_word(std::string_view text);
// Whether `text` is empty after trimming.
bool is_blank(std::string_view text);
// `text` without Unicode white space at either end.
std::string_view trim_white(std::string_view text);

// A setting line as the CVar editor reads it: keyword "set" (any ASCII case), name, value.
struct SettingLine {
  std::string_view name;
  std::string value;
};
// The trimmed line split at each single white-space character into keyword, name and rest (two
// white-space characters in a row give an empty name); the value is the rest trimmed and stripped
// of every leading and trailing double quote. nullopt for any other line.
std::optional<SettingLine> parse_setting_line(std::string_view line);

// `SET name "value"`, the one form of every line the launcher writes; the value is not escaped.
std::string setting_line(std::string_view name, std::string_view value);

}  // namespace hm
