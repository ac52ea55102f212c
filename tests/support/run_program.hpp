// Runs a built program as a player or a script would: given arguments and environment only,
// stdin from a text, stdout into a file or onto a terminal (a pseudo-terminal), stderr into a
// file. Waits for it and collects what it wrote. run_program_posix.cpp and
// run_program_windows.cpp start it; Windows has no terminal to offer here (a pseudo console
// renders a screen instead of passing the program's bytes on), and its environment is this
// process's with the given entries set on top (a Windows program needs the system's own variables).
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace hm::test {

struct ProgramCall {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::string> env;   // "NAME=value", the whole environment (Windows: set on top)
  std::string stdin_text;
  bool stdout_on_terminal = false;  // the terminal passes bytes unchanged (no CR before LF)
};

struct ProgramRun {
  int exit_code = -1;  // -1: it did not start or did not exit normally
  std::string out;
  std::string err;
};

// `scratch` holds the files of stdin, stdout and stderr while the program runs.
ProgramRun run_program(const TempDir& scratch, const ProgramCall& call);

}  // namespace hm::test
