// Stands in for a version's hollowmere-cli.exe or hollowmere.exe in the starters' tests: writes
// its command line as it got it to stdout, then what the shell's start told it (a line "show=N"
// for a window state, a line "link=PATH" for the shortcut it came from) when it told any, copies
// stdin to stderr, and exits with the number its first argument holds (0 when it holds none).
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "base/windows_text.hpp"

int main() {
  std::string report = hm::narrow(::GetCommandLineW());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoW(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) {
    report += "\nshow=" + std::to_string(startup.wShowWindow);
  }
  if ((startup.dwFlags & STARTF_TITLEISLINKNAME) != 0 && startup.lpTitle != nullptr) {
    report += "\nlink=" + hm::narrow(startup.lpTitle);
  }
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), report.data(), static_cast<DWORD>(report.size()),
              &written, nullptr);

  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) != 0 &&
         got > 0) {
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), buffer, got, &written, nullptr);
  }

  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  const unsigned long exit_code = count > 1 ? std::wcstoul(words[1], nullptr, 10) : 0;
  ::LocalFree(words);
  return static_cast<int>(exit_code);
}
