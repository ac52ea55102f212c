// hollowmere-measure: what one command costs this machine, for bench/run (Linux only: it reads
// Linux's process accounting).
//   peak-rss PROGRAM ARG...             runs a program; prints its peak resident set in KiB
//   wine-cpu PREFIX PROGRAM ARG...      runs a program (a Wine run in PREFIX); prints the CPU
//                                       seconds (user + system) of the program and of every
//                                       process started for it, with what the running processes
//                                       of PREFIX (the wineserver, Wine's services) spent
//                                       meanwhile; then the wineserver's part of that total
// A Windows program under Wine is one Linux process, but the wineserver serves every call it makes
// to the kernel objects and runs apart from it; the processes Wine starts are double-forked
// orphans. This tool adopts those orphans (a child subreaper), so what they spend reaches its own
// accounting, and counts the processes of PREFIX that were already running from their /proc
// figures before and after.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Starts `command` as a child; its pid, or -1.
pid_t start(std::vector<std::string> command) {
  std::vector<char*> argv;
  for (auto& arg : command) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

int exit_code(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int peak_rss(const std::vector<std::string>& command) {
  const pid_t child = start(command);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return exit_code(status);
}

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

struct ProcessCpu {
  std::string name;    // the command name of /proc/PID/stat
  double seconds = 0;  // user + system, its own and that of the children it waited for
};

// The processes of the Wine prefix (WINEPREFIX=prefix in their environment) other than this one,
// keyed by pid and start time (a reused pid is another process).
std::map<std::pair<long, unsigned long long>, ProcessCpu> prefix_processes(
    const std::string& prefix) {
  const std::string marker = "WINEPREFIX=" + prefix;
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::map<std::pair<long, unsigned long long>, ProcessCpu> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid_text = entry.path().filename().string();
    if (pid_text.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const long pid = std::stol(pid_text);
    if (pid == ::getpid()) {
      continue;
    }
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    // NUL-separated, each entry NUL-terminated.
    const std::string variables = '\0' + std::string(std::istreambuf_iterator<char>(environ), {});
    if (variables.find('\0' + marker + '\0') == std::string::npos) {
      continue;
    }
    std::ifstream stat_file(entry.path() / "stat");
    const std::string stat(std::istreambuf_iterator<char>(stat_file), {});
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) {
      continue;  // ended while being read
    }
    // After the name: state (field 3) ... utime, stime, cutime, cstime (14-17) ... starttime (22).
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> field(20);
    for (auto& value : field) {
      fields >> value;
    }
    if (!fields) {
      continue;
    }
    double ticks = 0;
    for (int index = 11; index <= 14; ++index) {
      ticks += std::stod(field[index]);
    }
    found[{pid, std::stoull(field[19])}] = {stat.substr(open + 1, close - open - 1), ticks / tick};
  }
  return found;
}

int wine_cpu(const std::string& prefix, const std::vector<std::string>& command) {
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("prctl");
    return 1;
  }
  const auto before = prefix_processes(prefix);
  const pid_t child = start(command);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The orphans adopted meanwhile that have ended; those still running are counted below.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  double total = seconds(children.ru_utime) + seconds(children.ru_stime);
  double server = 0;
  for (const auto& [key, process] : prefix_processes(prefix)) {
    const auto earlier = before.find(key);
    const double spent = process.seconds - (earlier == before.end() ? 0 : earlier->second.seconds);
    total += spent;
    if (process.name.starts_with("wineserver")) {
      server += spent;
    }
  }
  std::printf("%.2f %.2f\n", total, server);
  return exit_code(status);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "peak-rss") {
    return peak_rss({args.begin() + 1, args.end()});
  }
  if (args.size() >= 3 && args[0] == "wine-cpu") {
    return wine_cpu(args[1], {args.begin() + 2, args.end()});
  }
  std::cerr << "usage: hollowmere-measure peak-rss|wine-cpu ...\n";
  return 2;
}
