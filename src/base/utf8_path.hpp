// Paths and their UTF-8 text: every string inside the launcher is UTF-8, while a Windows path
// holds UTF-16 and its path(std::string) would read the bytes in the ANSI code page. Pure; any
// thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hm {

std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace hm
