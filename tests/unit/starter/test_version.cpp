// Stands in for a version's hollowmere-cli.exe in the starter's tests: writes its command line as
// it got it to stdout, copies stdin to stderr, and exits with the number its first argument
// holds (0 when it holds none).
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "base/windows_text.hpp"

int main() {
  const std::string command_line = hm::narrow(::GetCommandLineW());
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), command_line.data(),
              static_cast<DWORD>(command_line.size()), &written, nullptr);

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
