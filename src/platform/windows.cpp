// Windows services. Processes are started with CreateProcessW and a command line quoted for
// CommandLineToArgvW (windows_command_line.hpp), never through a shell.
#include "platform/windows.hpp"

// <windows.h> before the headers that build on it.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <vector>

#include "base/build_identity.hpp"
#include "base/windows_text.hpp"
#include "platform/bundle_layout.hpp"
#include "platform/windows_command_line.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

// Starts `application` with `line`; the process handle when asked for (else it is closed).
Result<HANDLE> create_process(const fs::path& application, const std::string& line,
                              const fs::path* working_dir, DWORD flags, bool keep_handle) {
  std::wstring writable_line = widen(line);  // CreateProcessW may write into it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (::CreateProcessW(application.c_str(), writable_line.data(), nullptr, nullptr, FALSE,
                       flags | CREATE_UNICODE_ENVIRONMENT, nullptr,
                       working_dir != nullptr ? working_dir->c_str() : nullptr, &startup,
                       &started) == 0) {
    return fail(windows_error_text());
  }
  ::CloseHandle(started.hThread);
  if (!keep_handle) {
    ::CloseHandle(started.hProcess);
    return HANDLE{nullptr};
  }
  return started.hProcess;
}

fs::path windows_folder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  UINT length = ::GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = ::GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  return length > 0 && length < buffer.size() ? fs::path(std::wstring(buffer.data(), length))
                                              : fs::path(L"C:\\Windows");
}

}  // namespace

WindowsPlatform::~WindowsPlatform() {
  for (const auto& [id, handle] : children_) {
    ::CloseHandle(handle);
  }
}

Result<fs::path> known_folder(const GUID& id) {
  PWSTR folder = nullptr;
  const HRESULT found = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder);
  std::optional<fs::path> root;
  if (SUCCEEDED(found) && folder != nullptr) {
    root = fs::path(folder);
  }
  ::CoTaskMemFree(folder);
  if (!root) {
    return fail(windows_error_text(HRESULT_CODE(found)));
  }
  return *root;
}

Result<fs::path> WindowsPlatform::settings_root() {
  auto root = known_folder(FOLDERID_RoamingAppData);
  if (!root) {
    return fail(ErrorCode::kDisk,
                "не найдена папка данных приложений пользователя: " + root.error().text);
  }
  return root;
}

fs::path WindowsPlatform::default_install_dir() {
  return fs::path(L"C:\\Games") / build::kProductName;
}

Result<std::uint64_t> WindowsPlatform::free_space(const fs::path& path) {
  ULARGE_INTEGER available{};
  if (::GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr) == 0) {
    return fail(windows_error_text());
  }
  return static_cast<std::uint64_t>(available.QuadPart);
}

Result<void> WindowsPlatform::start_game(const fs::path& exe, const fs::path& working_dir) {
  auto started = create_process(exe, command_line(narrow(exe.native()), {}), &working_dir,
                                CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, false);
  return started ? ok() : fail(started.error());
}

Result<void> WindowsPlatform::open_browser(const std::string& url) {
  const fs::path explorer = windows_folder() / L"explorer.exe";
  auto started = create_process(explorer, command_line("explorer.exe", {url}), nullptr,
                                CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, false);
  return started ? ok() : fail(started.error());
}

Result<fs::path> WindowsPlatform::self_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return fail(ErrorCode::kDisk, "Не удалось найти файл лаунчера: " + windows_error_text());
    }
    if (length < buffer.size()) {
      return fs::path(std::wstring(buffer.data(), length));
    }
    buffer.resize(buffer.size() * 2);  // cut to the buffer: ask again with more room
  }
}

Result<ProcessId> WindowsPlatform::start_program(const fs::path& program,
                                                 const std::vector<std::string>& args) {
  auto started =
      create_process(program, command_line(narrow(program.native()), args), nullptr, 0, true);
  if (!started) {
    return fail(started.error());
  }
  const auto id = static_cast<ProcessId>(::GetProcessId(*started));
  std::lock_guard lock(mutex_);
  children_[id] = *started;
  return id;
}

bool WindowsPlatform::program_running(ProcessId process) {
  std::lock_guard lock(mutex_);
  auto child = children_.find(process);
  if (child == children_.end()) {
    return false;
  }
  if (::WaitForSingleObject(child->second, 0) == WAIT_TIMEOUT) {
    return true;
  }
  // Ended: its handle goes, so a later process with the same id is never taken for it.
  ::CloseHandle(child->second);
  children_.erase(child);
  return false;
}

void WindowsPlatform::stop_program(ProcessId process) {
  std::lock_guard lock(mutex_);
  auto child = children_.find(process);
  if (child == children_.end()) {
    return;
  }
  ::TerminateProcess(child->second, 1);
  ::CloseHandle(child->second);
  children_.erase(child);
}

Result<void> WindowsPlatform::restart_now(const std::vector<std::string>& args) {
  auto self = self_path();
  if (!self) {
    return forward(std::move(self));
  }
  const auto layout = bundle_layout_of(*self);
  const fs::path program = layout ? current_program(*layout).value_or(*self) : *self;
  auto started =
      create_process(program, command_line(narrow(program.native()), args), nullptr, 0, false);
  return started ? ok() : fail("Не удалось перезапустить лаунчер: " + started.error().text);
}

std::unique_ptr<SystemPlatform> make_system_platform(FolderPicker picker,
                                                     RestartHandler on_restart) {
  return std::make_unique<WindowsPlatform>(std::move(picker), std::move(on_restart));
}

}  // namespace hm
