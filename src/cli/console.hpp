// What the terminal front end needs of its console and its process, one source per system:
// console_posix.cpp (isatty, termios, TIOCGWINSZ, argv, $HOME) and console_windows.cpp (console
// modes, the UTF-8 code page, virtual-terminal sequences, ReadConsoleW, the UTF-16 command line,
// %USERPROFILE%).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The words the program was started with, after its own name, as UTF-8. POSIX: argv as it is.
// Windows: the UTF-16 command line split as CommandLineToArgvW splits it (argv holds the words in
// the ANSI code page, which has no letter for much of what a player types).
std::vector<std::string> command_line_words(int argc, char** argv);

// The player's home folder, what "~" stands for in a typed folder: $HOME on POSIX, %USERPROFILE%
// on Windows; nothing when it is not set.
std::optional<std::filesystem::path> home_folder();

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
