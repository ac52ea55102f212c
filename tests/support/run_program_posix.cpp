// The program started by posix_spawn, stdout on a file or a pseudo-terminal.
#include "support/run_program.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

namespace hm::test {

namespace {

namespace fs = std::filesystem;

// A pseudo-terminal: the side the program writes to and the side the test reads from.
struct Terminal {
  int reader = -1;
  int program_side = -1;
};

// Both ends are close-on-exec, so the started program gets the terminal only through the copy dup2
// makes for its stdout. O_NOCTTY keeps it from becoming the test's controlling terminal.
bool open_terminal(Terminal& terminal) {
  terminal.reader = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal.reader < 0 || ::grantpt(terminal.reader) != 0 || ::unlockpt(terminal.reader) != 0) {
    return false;
  }
  const char* name = ::ptsname(terminal.reader);
  terminal.program_side = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal.program_side < 0) {
    return false;
  }
  struct termios settings {};
  if (::tcgetattr(terminal.program_side, &settings) != 0) {
    return false;
  }
  // With output processing on, the terminal would turn "\n" into "\r\n" and the captured text
  // would differ from what the program wrote.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return ::tcsetattr(terminal.program_side, TCSANOW, &settings) == 0;
}

// Everything the program writes to the terminal, until its last writer closes it.
std::string drain(int reader) {
  std::string text;
  char buffer[4096];
  while (true) {
    ssize_t got = ::read(reader, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return text;  // 0, or EIO once the program side is closed everywhere
    }
  }
}

// Builds the null-ended array that posix_spawn expects. The pointers lead into `words`, so that
// vector must outlive the list and stay unchanged; an empty one gives just the null.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> list;
  for (auto& word : words) {
    list.push_back(word.data());
  }
  list.push_back(nullptr);
  return list;
}

}  // namespace

ProgramRun run_program(const TempDir& scratch, const ProgramCall& call) {
  // Copied because posix_spawn takes non-const char pointers and the call is const.
  std::vector<std::string> argv_words = call.argv;
  std::vector<std::string> env_words = call.env;
  std::vector<char*> argv = pointers(argv_words);
  std::vector<char*> envp = pointers(env_words);

  fs::path in = scratch.write("program.in", call.stdin_text);
  fs::path out = scratch.path() / "program.out";
  fs::path err = scratch.path() / "program.err";
  Terminal terminal;
  ProgramRun run;
  if (call.stdout_on_terminal && !open_terminal(terminal)) {
    ADD_FAILURE() << "cannot open a pseudo-terminal";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  if (call.stdout_on_terminal) {
    posix_spawn_file_actions_adddup2(&actions, terminal.program_side, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy must be closed before drain: while it is open the terminal still has a
  // writer, and the read would never end.
  if (terminal.program_side >= 0) {
    ::close(terminal.program_side);
  }
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
  } else {
    if (call.stdout_on_terminal) {
      // Drained before waitpid because a terminal buffers only a little; a program with more to
      // write would block, and waiting for its exit first would hang both. Files have no such
      // limit, so they are read after the exit.
      run.out = drain(terminal.reader);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A program ended by a signal has no exit status and gives -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!call.stdout_on_terminal) {
      run.out = read_file(out);
    }
    run.err = read_file(err);
  }
  if (terminal.reader >= 0) {
    ::close(terminal.reader);
  }
  // Removal errors are ignored on purpose: with stdout on a terminal, program.out was never
  // created.
  std::error_code ignored;
  fs::remove(in, ignored);
  fs::remove(out, ignored);
  fs::remove(err, ignored);
  return run;
}

}  // namespace hm::test
