// UTF-8 text to the system's file names and back: the identity on Linux, UTF-16 on Windows.
#include "base/path_text.hpp"

#include <algorithm>

#include "base/unicode.hpp"

namespace hm {

namespace fs = std::filesystem;

#ifdef _WIN32

fs::path path_from_utf8(std::string_view text) {
  const std::u16string wide = utf16_from_utf8(text);
  std::wstring native(wide.begin(), wide.end());
  std::ranges::replace(native, L'/', L'\\');
  return fs::path(std::move(native));
}

std::string utf8_from_path(const fs::path& path) {
  const std::wstring& native = path.native();
  return utf8_from_utf16(std::u16string(native.begin(), native.end()));
}

#else

fs::path path_from_utf8(std::string_view text) {
  return fs::path(std::string(text));
}

std::string utf8_from_path(const fs::path& path) {
  return path.native();
}

#endif

}  // namespace hm
