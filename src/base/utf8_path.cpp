// Where paths hold UTF-16 (Windows), through the launcher's own UTF-16 conversion, which never
// throws (std::filesystem's throws on an invalid sequence); elsewhere a path holds the bytes.
#include "base/utf8_path.hpp"

#include <type_traits>

#include "base/unicode.hpp"

namespace hm {

namespace {

constexpr bool kUtf16Paths = std::is_same_v<std::filesystem::path::value_type, wchar_t>;

}  // namespace

std::filesystem::path path_from_utf8(std::string_view text) {
  if constexpr (kUtf16Paths) {
    const std::u16string wide = utf8_to_utf16(text);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
  } else {
    return std::filesystem::path(std::string(text));
  }
}

std::string path_to_utf8(const std::filesystem::path& path) {
  if constexpr (kUtf16Paths) {
    const auto& wide = path.native();
    return utf16_to_utf8(std::u16string(wide.begin(), wide.end()));
  } else {
    return path.string();
  }
}

}  // namespace hm
