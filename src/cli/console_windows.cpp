// The console on Windows. A terminal is a handle with a console mode. Output is UTF-8 (the
// console's output code page), stdout and stderr are binary so that "\n" stays one byte as on
// POSIX, and the progress line uses escape sequences only where ENABLE_VIRTUAL_TERMINAL_PROCESSING
// can be set. Typed lines come through ReadConsoleW, so any letter arrives whatever the console's
// input code page; the echo is the input mode's ENABLE_ECHO_INPUT. The command line and the
// environment are read in UTF-16 too.
#include <fcntl.h>
#include <io.h>
// <windows.h> before the headers that build on it.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/windows_text.hpp"
#include "cli/console.hpp"
#include "platform/windows_command_line.hpp"

namespace hm::cli {

namespace {

bool console_mode(DWORD stream, DWORD& mode) {
  return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

// The input mode to restore if Ctrl-C ends the process during the prompt; read by the handler.
std::atomic<DWORD> saved_input_mode{0};

BOOL WINAPI restore_echo(DWORD /*event*/) {
  ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), saved_input_mode.load());
  return FALSE;  // the next handler (the default one) ends the process
}

// Without its line end: "\r\n", or a bare "\n".
std::string without_line_end(std::string line) {
  if (line.ends_with('\n')) {
    line.pop_back();
  }
  if (line.ends_with('\r')) {
    line.pop_back();
  }
  return line;
}

std::optional<std::string> read_console_line() {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::wstring line;
  wchar_t buffer[256];
  while (!line.ends_with(L'\n')) {
    DWORD got = 0;
    if (::ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr) == 0 ||
        got == 0) {
      break;
    }
    line.append(buffer, got);
  }
  // Ctrl-Z at the start of a line is the console's end of input.
  if (line.empty() || line.front() == L'\x1a') {
    return std::nullopt;
  }
  return without_line_end(narrow(line));
}

}  // namespace

ConsoleFacts prepare_process() {
  ::SetConsoleOutputCP(CP_UTF8);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ConsoleFacts facts;
  DWORD mode = 0;
  facts.stdout_is_terminal = console_mode(STD_OUTPUT_HANDLE, mode);
  facts.stderr_is_terminal = console_mode(STD_ERROR_HANDLE, mode);
  // The C runtime writes an unbuffered stream to the console a byte at a time, and the console
  // decodes each write on its own: a letter of two UTF-8 bytes would come out as two wrong ones.
  // Buffered, each flush (std::cerr's after every output) is one write of whole letters.
  for (std::FILE* stream : {stdout, stderr}) {
    std::setvbuf(stream, nullptr, _IOFBF, 1 << 14);
  }
  HANDLE error_output = ::GetStdHandle(STD_ERROR_HANDLE);
  if (facts.stderr_is_terminal) {
    facts.stderr_has_escapes =
        (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
        ::SetConsoleMode(error_output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (::GetConsoleScreenBufferInfo(error_output, &screen) != 0) {
    const int width = screen.srWindow.Right - screen.srWindow.Left + 1;
    if (width > 1) {
      facts.columns = static_cast<std::size_t>(width);
    }
  }
  return facts;
}

std::vector<std::string> command_line_words(int /*argc*/, char** /*argv*/) {
  return program_arguments();
}

std::optional<std::filesystem::path> home_folder() {
  const wchar_t* home = ::_wgetenv(L"USERPROFILE");
  if (home == nullptr || *home == L'\0') {
    return std::nullopt;
  }
  return std::filesystem::path(home);
}

bool stdin_is_terminal() {
  DWORD mode = 0;
  return console_mode(STD_INPUT_HANDLE, mode);
}

std::optional<std::string> read_stdin_line() {
  if (stdin_is_terminal()) {
    return read_console_line();
  }
  std::string line;
  if (!std::getline(std::cin, line) && line.empty()) {
    return std::nullopt;
  }
  return without_line_end(std::move(line));
}

EchoOff::EchoOff() {
  DWORD mode = 0;
  if (!console_mode(STD_INPUT_HANDLE, mode)) {
    return;
  }
  active_ = true;
  saved_input_mode.store(mode);
  ::SetConsoleCtrlHandler(restore_echo, TRUE);
  ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), mode & ~ENABLE_ECHO_INPUT);
}

EchoOff::~EchoOff() {
  if (!active_) {
    return;
  }
  ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), saved_input_mode.load());
  ::SetConsoleCtrlHandler(restore_echo, FALSE);
}

void write_to_stderr(std::string_view text) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

}  // namespace hm::cli
