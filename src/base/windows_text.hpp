// UTF-8 text to and from the UTF-16 of Windows' calls, and the text of their last error. Included
// by Windows code only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

#include "base/system_error.hpp"
#include "base/unicode.hpp"

namespace hm {

inline std::wstring widen(std::string_view text) {
  const std::u16string wide = utf16_from_utf8(text);
  return {wide.begin(), wide.end()};
}

inline std::string narrow(std::wstring_view text) {
  return utf8_from_utf16(std::u16string(text.begin(), text.end()));
}

// The player's wording of a Windows error code, GetLastError() unless told: the system category
// maps it to its portable cause and gives FormatMessage's text.
inline std::string windows_error_text(DWORD error = ::GetLastError()) {
  return system_error_text(std::error_code(static_cast<int>(error), std::system_category()));
}

}  // namespace hm
