// A starter of a per-user Windows install, built once for each program of a version folder:
// root\hollowmere-cli.exe runs root\versions\<v>\hollowmere-cli.exe of the version that
// root\current names, and root\hollowmere.exe (GUI subsystem, no console) runs the window,
// root\versions\<v>\hollowmere.exe. HOLLOWMERE_STARTED_PROGRAM names the program at compile
// time. The version runs on this console, if any, with this program's standard handles and its
// command line unchanged; the starter waits for it and exits with its exit code. A self-update
// unpacks a new version folder and switches the marker, so it never replaces a running program;
// the starters stay as the installer left them. When one cannot start the version it says so
// (report_failure) and exits 1.
#include <windows.h>

#include <string>

#include "base/build_identity.hpp"
#include "base/windows_text.hpp"
#include "starter/command_tail.hpp"
#include "starter/failure_report.hpp"
#include "starter/version_marker.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kNotStarted = 1;
// The program of each version folder that this starter runs.
constexpr wchar_t kProgram[] = L"" HOLLOWMERE_STARTED_PROGRAM;

int not_started(const std::string& sentence) {
  hm::starter::report_failure(sentence + " Переустановите " + std::string(hm::build::kProductName) +
                              ".");
  return kNotStarted;
}

fs::path own_path() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Ctrl-C and Ctrl-Break reach every process on the console; the version decides what they mean
// (a download pauses) and this one keeps waiting for it.
BOOL WINAPI keep_waiting(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// This process's standard handles, passed on as they are: inheritable, so that a pipe or a file
// given to this one is the version's too (and none where the window's starter has none).
void hand_on_standard_handles(STARTUPINFOW& startup) {
  startup.dwFlags |= STARTF_USESTDHANDLES;
  HANDLE* slots[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
  const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    *slots[i] = ::GetStdHandle(streams[i]);
    ::SetHandleInformation(*slots[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
}

// What the shell tells a program it starts holds for the version's program, the one whose window
// the player sees: how the shortcut asks it to open (normal, maximized, minimized), and which
// shortcut (or application id) started it, which the taskbar ties its button to.
void pass_on_how_the_shell_started_this(STARTUPINFOW& startup) {
  STARTUPINFOW own{};
  own.cb = sizeof own;
  ::GetStartupInfoW(&own);
  if ((own.dwFlags & STARTF_USESHOWWINDOW) != 0) {
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = own.wShowWindow;
  }
  constexpr DWORD kShellFlags =
      STARTF_TITLEISLINKNAME | STARTF_TITLEISAPPID | STARTF_PREVENTPINNING;
  if ((own.dwFlags & (STARTF_TITLEISLINKNAME | STARTF_TITLEISAPPID)) != 0 &&
      own.lpTitle != nullptr) {
    startup.dwFlags |= own.dwFlags & kShellFlags;
    startup.lpTitle = own.lpTitle;
  }
}

}  // namespace

int main() {
  const fs::path root = own_path().parent_path();
  auto version = hm::starter::read_version_marker(root / L"current");
  if (!version) {
    return not_started(version.error().text);
  }
  const fs::path program = root / L"versions" / hm::widen(*version) / kProgram;
  std::wstring command_line =
      L'"' + program.native() + L'"' + std::wstring(hm::starter::command_tail(::GetCommandLineW()));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  hand_on_standard_handles(startup);
  pass_on_how_the_shell_started_this(startup);
  PROCESS_INFORMATION started{};
  ::SetConsoleCtrlHandler(keep_waiting, TRUE);
  if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &started) == 0) {
    const DWORD error = ::GetLastError();
    return not_started("Не удалось запустить " + hm::narrow(program.native()) + ": " +
                       hm::windows_error_text(error) + ".");
  }
  ::CloseHandle(started.hThread);
  // The player just started this process, which may bring a window to the front; the window it
  // starts may do so too.
  ::AllowSetForegroundWindow(started.dwProcessId);
  ::WaitForSingleObject(started.hProcess, INFINITE);
  DWORD exit_code = kNotStarted;
  ::GetExitCodeProcess(started.hProcess, &exit_code);
  ::CloseHandle(started.hProcess);
  return static_cast<int>(exit_code);
}
