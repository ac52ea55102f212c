// hollowmere.exe: the launcher window on Windows. Finds the WebView2 runtime (without one it says
// where to get it and ends, having written nothing), builds the core around the window's folder
// dialog and events, and runs until the window is closed. Main (window) thread.
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/build_identity.hpp"
#include "base/windows_text.hpp"
#include "commands/launcher_start.hpp"
#include "core/config.hpp"
#include "core/context.hpp"
#include "platform/windows.hpp"
#include "platform/windows_command_line.hpp"
#include "window/bridge_windows.hpp"
#include "window/folder_dialog_windows.hpp"
#include "window/launch_options.hpp"
#include "window/web_window_windows.hpp"
#include "window/webview2_loader_windows.hpp"
#include "window/window_thread_windows.hpp"

namespace {

namespace fs = std::filesystem;

// A program without a console of its own has standard handles only where its starter gave it
// some (a pipe, a file); started from a console without them, it writes to that console.
void write_to(DWORD which, std::string_view text) {
  HANDLE handle = ::GetStdHandle(which);
  bool own_handle = false;
  if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) &&
      ::AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
    handle = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    own_handle = handle != INVALID_HANDLE_VALUE;
  }
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return;
  }
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(handle, &mode) != 0) {
    // A console shows UTF-16 whatever its code page; a pipe or a file gets the UTF-8 bytes.
    const std::wstring wide = hm::widen(text);
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  if (own_handle) {
    ::CloseHandle(handle);
  }
}

// In a box for the player; on stderr (UTF-8) for the tests of automation mode.
void tell(bool automation, const std::string& text) {
  if (automation) {
    write_to(STD_ERROR_HANDLE, text + "\n");
  } else {
    ::MessageBoxW(nullptr, hm::widen(text).c_str(), hm::widen(hm::build::kProductName).c_str(),
                  MB_OK | MB_ICONERROR);
  }
}

// Closing the window ends the process at once: running commands stop where they are (a download
// resumes from its .part files next time), and no worker is waited for.
[[noreturn]] void end_process() {
  std::fflush(nullptr);
  std::_Exit(EXIT_SUCCESS);
}

// The web view's profile: the user's local (not roaming) application data, never beside the
// program, which a per-user install replaces version by version.
hm::Result<fs::path> web_view_profile() {
  const auto root = hm::known_folder(FOLDERID_LocalAppData);
  if (!root) {
    return hm::fail("не найдена локальная папка данных приложений пользователя");
  }
  return *root / hm::widen(hm::build::kAppId) / L"WebView2";
}

struct Failure {
  std::string text;
  bool plain = false;  // told as it is, without the launcher's error line around it
};

std::optional<Failure> run(const std::vector<std::string>& args) {
  const auto options = hm::window::parse_launch_options(args);
  if (!options) {
    return Failure{options.error().text};
  }
  // The taskbar groups the window under the application id, whichever starter ran it.
  ::SetCurrentProcessExplicitAppUserModelID(hm::widen(hm::build::kAppId).c_str());
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    return Failure{"COM недоступен"};
  }

  hm::window::FolderDialog dialog(hm::window::scripted_folder(*options));
  // A restart (after a self-update) closes the window; the new program starts once it has.
  hm::WindowsPlatform platform(
      [&dialog](const std::string& title) { return dialog.pick(title); },
      [] { hm::window::run_on_window_thread(hm::window::quit_for_restart); });
  const auto self = platform.self_path();
  if (!self) {
    return Failure{self.error().text};
  }
  const auto loader = hm::window::WebView2Loader::load(self->parent_path());
  if (!loader) {
    return Failure{loader.error().text};
  }
  // Before anything is read or written: without a runtime there is nothing to show.
  if (!loader->runtime_version()) {
    return Failure{std::string(hm::window::kNoRuntimeText), true};
  }
  const auto profile = web_view_profile();
  if (!profile) {
    return Failure{profile.error().text};
  }

  hm::AppState state(hm::load_config(platform));
  hm::RealmConfig realm = hm::realm_config_from_environment();
  hm::window::apply_test_updater_key(*options, realm);
  hm::window::PageChannel channel;
  hm::window::WebViewEvents events(channel);
  hm::Context context{state, platform, realm, events, hm::Tunables{}};
  hm::TaskPool pool;
  if (auto shown = hm::window::run_window({context, pool, channel, dialog, *loader, *profile,
                                           options->automation,
                                           [&context] { hm::note_page_loaded(context); }});
      !shown) {
    return Failure{shown.error().text};
  }
  if (platform.restart_requested()) {
    // The new version is watched through its first start; a failed one is rolled back and this
    // version starts again.
    if (hm::start_updated_version(context, args) == hm::AfterUpdate::kNewVersionRuns) {
      end_process();
    }
    if (auto restarted = platform.restart_now(args); !restarted) {
      return Failure{restarted.error().text};
    }
  }
  end_process();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int /*show*/) {
  bool automation = false;
  try {
    const std::vector<std::string> args = hm::program_arguments();
    // Answered before anything else, so it works without a runtime.
    if (args.size() == 1 && args[0] == "--version") {
      write_to(STD_OUTPUT_HANDLE, "hollowmere " + std::string(hm::build::kVersion) + "\n");
      return EXIT_SUCCESS;
    }
    // Known before the arguments are read, so that a wrong one is told the same way.
    automation = std::ranges::find(args, "--automation") != args.end();
    if (auto failed = run(args)) {
      tell(automation, failed->plain
                           ? failed->text
                           : "error while running the Hollowmere launcher: " + failed->text);
    }
  } catch (...) {
    tell(automation, "error while running the Hollowmere launcher");
  }
  return EXIT_FAILURE;
}
