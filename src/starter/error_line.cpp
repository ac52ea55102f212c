// A console takes text through WriteConsoleW; anything else gets the UTF-8 bytes.
#include "starter/error_line.hpp"

#include <windows.h>

#include <string>

#include "base/windows_text.hpp"

namespace hm::starter {

void write_error_line(std::string_view sentence) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  const std::string line = std::string(sentence) + "\n";
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(error, &mode) != 0) {
    const std::wstring wide = widen(line);
    ::WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    ::WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

}  // namespace hm::starter
