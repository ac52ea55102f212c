// Linux services. Processes are started with an argument vector (posix_spawn), never a shell.
#include "platform/linux.hpp"

#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "base/build_identity.hpp"
#include "base/path_text.hpp"
#include "base/system_error.hpp"
#include "platform/bundle_layout.hpp"

// Implements the operating-system services of the Linux client on POSIX calls, reading environment
// variables afresh at each call. Starting the game and opening the browser both go through one
// detached spawn helper whose thread collects the exit status, so callers learn only whether the
// start worked. Watched programs take another path: the caller keeps the process id, polls it, and
// may later ask it to stop. A restart looks up the running executable first, then replaces the
// process image.
extern char** environ;  // NOLINT(readability-redundant-declaration): not declared by POSIX headers

namespace hm {

namespace {

std::filesystem::path home_dir() {
  const char* home = std::getenv("HOME");
  return (home != nullptr && *home != '\0') ? std::filesystem::path(home) : "/";
}

// Takes the first executable match in PATH order. An unset PATH falls back to three system
// folders, while one set to an empty string finds nothing.
std::optional<std::filesystem::path> find_on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    auto colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // With "/a::/b" the passes see "/a", then an empty entry that is skipped, then "/b"; finding
    // no further colon empties `rest` and ends the loop.
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (dir.empty()) {
      continue;
    }
    auto candidate = std::filesystem::path(dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

// Starts argv[0] detached in its own session; a thread reaps it when it ends.
Result<void> spawn_detached(const std::vector<std::string>& args,
                            const std::optional<std::filesystem::path>& working_dir) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& arg : args) {
    // The pointers borrow from `args`, which must stay unchanged until the spawn call returns.
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (working_dir) {
    // The folder change happens in the child only, so the launcher's own working folder stays as
    // it was.
    posix_spawn_file_actions_addchdir_np(&actions, working_dir->c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A front end may block signals for its own handling (the terminal's Ctrl-C thread); the
  // started program gets an empty mask instead of inheriting that.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  // The error comes back as the return value, not through errno. A program name without a slash,
  // such as xdg-open, is searched for on PATH.
  int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    return fail(errno_text(error));
  }
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return ok();
}

}  // namespace

Result<std::filesystem::path> LinuxPlatform::settings_root() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative value is ignored, as the XDG convention requires, and ~/.config is used.
  if (xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg);
  }
  return home_dir() / ".config";
}

std::filesystem::path LinuxPlatform::default_install_dir() {
  return home_dir() / "Games" / path_from_utf8(build::kProductName);
}

Result<std::uint64_t> LinuxPlatform::free_space(const std::filesystem::path& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) {
    return fail(errno_text(errno));
  }
  // Widened before multiplying so large volumes don't overflow: 2,000,000 blocks of 4,096 bytes
  // give 8,192,000,000. f_bavail leaves out blocks reserved for root.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

Result<void> LinuxPlatform::start_game(const std::filesystem::path& exe,
                                       const std::filesystem::path& working_dir) {
  std::optional<std::filesystem::path> wine;
  // A non-empty WINE wins over PATH and is not checked here; a bad value surfaces as the spawn's
  // error.
  if (const char* configured = std::getenv("WINE"); configured != nullptr && *configured != '\0') {
    wine = std::filesystem::path(configured);
  } else {
    wine = find_on_path("wine");
  }
  if (!wine) {
    return fail(
        "для запуска игры на Linux нужен Wine — установите его или укажите путь к нему в "
        "переменной WINE.");
  }
  return spawn_detached({wine->native(), exe.native()}, working_dir);
}

Result<void> LinuxPlatform::open_browser(const std::string& url) {
  return spawn_detached({"xdg-open", url}, std::nullopt);
}

Result<std::filesystem::path> LinuxPlatform::self_path() {
  std::error_code error;
  // The kernel's link holds the resolved path, so a start through `current` still shows the
  // versions/<version> folder that bundle_layout_of looks for.
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return fail(ErrorCode::kDisk, "Не удалось найти файл лаунчера: " + system_error_text(error));
  }
  return path;
}

Result<ProcessId> LinuxPlatform::start_program(const std::filesystem::path& program,
                                               const std::vector<std::string>& args) {
  std::vector<std::string> words{program.native()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn reports a program that cannot be executed as its own failure.
  if (int error = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
      error != 0) {
    return fail(errno_text(error));
  }
  return static_cast<ProcessId>(pid);
}

bool LinuxPlatform::program_running(ProcessId process) {
  // WNOHANG gives 0 while the child runs. Once it has ended, the first call reaps it and returns
  // its id, and later calls return -1; both read as false.
  return ::waitpid(process, nullptr, WNOHANG) == 0;
}

void LinuxPlatform::stop_program(ProcessId process) {
  ::kill(process, SIGTERM);
  // Reaped once it ends, so it never lingers as a zombie of this process.
  std::thread([process] { ::waitpid(process, nullptr, 0); }).detach();
}

Result<void> LinuxPlatform::restart_now(char** argv) {
  auto self = self_path();
  if (!self) {
    return forward(std::move(self));
  }
  // A bundle install starts the version `current` points at now, which a self-update switched.
  const auto layout = bundle_layout_of(*self);
  const std::filesystem::path program = layout ? layout->current_program() : *self;
  ::execv(program.c_str(), argv);
  // Reached only when execv fails, since success never returns.
  return fail("Не удалось перезапустить лаунчер: " + errno_text(errno));
}

std::unique_ptr<SystemPlatform> make_system_platform(FolderPicker picker,
                                                     RestartHandler on_restart) {
  return std::make_unique<LinuxPlatform>(std::move(picker), std::move(on_restart));
}

}  // namespace hm
