// The one crossing between the launcher's text and the system's file names. Inside, a path is
// UTF-8 text wherever it is kept or shown (config.json's install_dir, state.json's names, the
// manifests, the player's sentences); the system names files in its own form: bytes on Linux,
// UTF-16 on Windows, where path(std::string) and path::string() would read and write the bytes in
// the ANSI code page and turn "Игры" or "Grüße" into another name. Every string that becomes a
// path, and every path that becomes text, goes through these two (path_text_posix.cpp,
// path_text_windows.cpp). Pure; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hm {

// Linux: the bytes as they are. Windows: the UTF-16 form with '/' turned into '\', the system's
// separator ('/' is never part of a name there); an invalid UTF-8 sequence becomes U+FFFD.
std::filesystem::path path_from_utf8(std::string_view text);

// Linux: the bytes as they are (a name on disk need not be UTF-8; a caller that puts it into JSON
// makes it valid). Windows: UTF-8, an unpaired surrogate becoming U+FFFD.
std::string utf8_from_path(const std::filesystem::path& path);

}  // namespace hm
