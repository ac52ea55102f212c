// The console on POSIX: a terminal is what isatty says, its echo is termios' ECHO, its width
// TIOCGWINSZ; the words and the home folder are argv's and $HOME's bytes. The old terminal settings
// come back on SIGINT, SIGTERM, SIGHUP and SIGQUIT too.
#include <malloc.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "base/path_text.hpp"
#include "cli/console.hpp"

namespace hm::cli {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal settings to restore if the prompt is interrupted; only read by the handler.
struct termios saved_terminal {};

extern "C" void restore_terminal_and_die(int signal_number) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

ConsoleFacts prepare_process() {
  // glibc gives each new thread its own malloc arena, and every arena keeps the memory its thread
  // freed. A download runs a command thread, four transfer threads and libcurl's resolver threads,
  // whose arenas together kept a few megabytes the heap no longer used; two arenas serve them all
  // with little contention, as the transfers spend their time in I/O and hashing, not in malloc.
  mallopt(M_ARENA_MAX, 2);
  ConsoleFacts facts;
  facts.stdout_is_terminal = ::isatty(STDOUT_FILENO) != 0;
  facts.stderr_is_terminal = ::isatty(STDERR_FILENO) != 0;
  facts.stderr_has_escapes = facts.stderr_is_terminal;
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
    facts.columns = size.ws_col;
  }
  return facts;
}

std::vector<std::string> command_line_words(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

std::optional<std::filesystem::path> home_folder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return std::nullopt;
  }
  return path_from_utf8(home);
}

bool stdin_is_terminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

std::optional<std::string> read_stdin_line() {
  std::string line;
  if (!std::getline(std::cin, line) && line.empty()) {
    return std::nullopt;
  }
  if (line.ends_with('\r')) {
    line.pop_back();
  }
  return line;
}

EchoOff::EchoOff() {
  if (::tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
    return;
  }
  active_ = true;
  for (int signal_number : kEndingSignals) {
    std::signal(signal_number, restore_terminal_and_die);
  }
  struct termios quiet = saved_terminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
}

EchoOff::~EchoOff() {
  if (!active_) {
    return;
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  for (int signal_number : kEndingSignals) {
    std::signal(signal_number, SIG_DFL);
  }
}

void write_to_stderr(std::string_view text) {
  // A write of a few bytes to stderr cannot fail in a way worth reporting.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace hm::cli
