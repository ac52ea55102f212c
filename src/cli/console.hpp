// What the terminal front end needs of its console, one source per system: console_posix.cpp
// (isatty, termios, TIOCGWINSZ) and console_windows.cpp (console modes, the UTF-8 code page,
// virtual-terminal sequences, ReadConsoleW).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hm::cli {

struct ConsoleFacts {
  bool stdout_is_terminal = false;
  bool stderr_is_terminal = false;
  // Whether stderr takes escape sequences ("\x1b[K" clears the rest of the line).
  bool stderr_has_escapes = false;
  std::size_t columns = 80;  // stderr's width; 80 when it cannot be told
};

// Sets the process up for the terminal front end and tells what it found of the console. Linux:
// two malloc arenas for all threads. Windows: UTF-8 output, escape sequences where the console
// has them, and "\n" written as it is. Main thread, first.
ConsoleFacts prepare_process();

bool stdin_is_terminal();

// One line of stdin as UTF-8, without its line end; nullopt at the end of input.
std::optional<std::string> read_stdin_line();

// Turns the echo of typed characters off for as long as it lives; the old settings come back at
// its end and also when an interrupt ends the process meanwhile. Nothing when stdin is not a
// terminal.
class EchoOff {
 public:
  EchoOff();
  ~EchoOff();
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  bool active_ = false;
};

// Writes `text` to stderr at once, past any buffer: the progress line may be mid-draw. Any
// thread, the one an interrupt arrives on too.
void write_to_stderr(std::string_view text);

}  // namespace hm::cli
