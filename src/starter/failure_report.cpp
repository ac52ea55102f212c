// A console takes text through WriteConsoleW, a pipe or a file the UTF-8 bytes; a program of the
// GUI subsystem started without handles (from the Start menu or Explorer) has no standard error
// at all, and the player sees a message box instead.
#include "starter/failure_report.hpp"

#include <windows.h>

#include <string>

#include "base/build_identity.hpp"
#include "base/windows_text.hpp"

namespace hm::starter {

namespace {

bool usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void report_failure(std::string_view sentence) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!usable(error)) {
    const std::wstring text = widen(sentence);
    const std::wstring title = widen(build::kProductName);
    ::MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return;
  }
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
