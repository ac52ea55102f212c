// Terminal prompts. The password prompt turns echo off with termios and puts it back on every
// way out, an interrupt included.
#include "cli/terminal_prompt.hpp"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "base/path_text.hpp"

namespace hm::cli {

namespace {

// The terminal settings to restore if the prompt is interrupted; only read by the handler.
struct termios saved_terminal {};

extern "C" void restore_terminal_and_die(int signal_number) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

std::optional<std::string> read_line() {
  std::string line;
  if (!std::getline(std::cin, line) && line.empty()) {
    return std::nullopt;
  }
  if (line.ends_with('\r')) {
    line.pop_back();
  }
  return line;
}

// Echo off for as long as it lives; the old settings come back on destruction or on a signal.
class EchoOff {
 public:
  EchoOff() {
    if (::tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
      return;
    }
    active_ = true;
    for (int signal_number : kSignals) {
      std::signal(signal_number, restore_terminal_and_die);
    }
    struct termios quiet = saved_terminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    if (!active_) {
      return;
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    for (int signal_number : kSignals) {
      std::signal(signal_number, SIG_DFL);
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  bool active_ = false;
};

}  // namespace

std::optional<std::filesystem::path> ask_folder(const std::string& title) {
  std::cerr << title << ": " << std::flush;
  auto line = read_line();
  if (::isatty(STDIN_FILENO) == 0) {
    std::cerr << '\n';  // the answer was not echoed: end the prompt's line
  }
  if (!line || line->empty()) {
    return std::nullopt;
  }
  if (line->starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
      return path_from_utf8(home) / path_from_utf8(line->substr(2));
    }
  }
  return path_from_utf8(*line);
}

std::optional<std::string> ask_password() {
  if (::isatty(STDIN_FILENO) == 0) {
    return read_line();
  }
  std::cerr << "Password: " << std::flush;
  std::optional<std::string> password;
  {
    EchoOff echo_off;
    password = read_line();
  }
  std::cerr << '\n';
  return password;
}

}  // namespace hm::cli
