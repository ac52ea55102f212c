// Programs of the machine Wine runs on, started from the Windows tests: Wine's CreateProcessW runs
// a Linux program as it is, but hands it only standard handles that have a file descriptor behind
// them, which Wine's pipes have not and its sockets have. So the program's stdin and stdout are
// one loopback socket of this process, and Wine gives no process handle to wait on: the end of
// that socket is the end of the program. Paths cross by Wine's own conversions. Tests under Wine
// only; one thread per HostProcess.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace hm::realm {

// The host's name of a Windows path ("C:\users\..." becomes "/…/drive_c/users/..."), and back.
hm::Result<std::string> host_path(const std::filesystem::path& path);
hm::Result<std::filesystem::path> windows_path(std::string_view host);

class HostProcess {
 public:
  // Starts the host program argv[0] (a host path) with the other words as its arguments; its
  // stderr is this process's.
  static hm::Result<std::unique_ptr<HostProcess>> start(const std::vector<std::string>& argv);
  // Ends its input and waits (a minute at most) until it has closed its output.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  hm::Result<void> write_line(std::string_view line);
  // The next line without its line feed; an error once the output has ended.
  hm::Result<std::string> read_line();

 private:
  explicit HostProcess(std::uintptr_t socket);
  std::uintptr_t socket_;
  std::string received_;
};

// Runs the host program to its end (through /bin/sh, which reports the exit status that Wine
// does not); fails unless it exits 0.
hm::Result<void> run_host_program(const std::vector<std::string>& argv);

}  // namespace hm::realm
