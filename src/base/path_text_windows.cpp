// Paths as text on Windows: a file name is UTF-16, converted here from and to the launcher's UTF-8
// (never through the ANSI code page), with '/' written as the system's '\'.
#include "base/path_text.hpp"

#include <algorithm>

#include "base/unicode.hpp"

namespace hm {

std::filesystem::path path_from_utf8(std::string_view text) {
  const std::u16string wide = utf16_from_utf8(text);
  std::wstring native(wide.begin(), wide.end());
  std::ranges::replace(native, L'/', L'\\');
  return std::filesystem::path(std::move(native));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return utf8_from_utf16(std::u16string(native.begin(), native.end()));
}

}  // namespace hm
