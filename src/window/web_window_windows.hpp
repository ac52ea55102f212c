// The launcher window on Windows: one Win32 window hosting a WebView2 view that shows the packed
// page under its own https origin, kept on that page, with the page policy, the site origin named
// to the page and the command bridge. Window thread (the main thread, a single-threaded COM
// apartment) only.
#pragma once

#include <filesystem>
#include <functional>

#include "base/result.hpp"
#include "core/context.hpp"
#include "core/tasks.hpp"
#include "window/bridge_windows.hpp"
#include "window/folder_dialog_windows.hpp"
#include "window/webview2_loader_windows.hpp"

namespace hm::window {

struct WebWindowSetup {
  Context& context;
  TaskPool& pool;
  PageChannel& channel;
  FolderDialog& dialog;
  const WebView2Loader& loader;
  // The web view's own profile (its caches and storage), made by WebView2 when it starts.
  std::filesystem::path user_data;
  bool automation = false;
  // Called each time the page has finished loading.
  std::function<void()> on_page_loaded = {};
};

// Closes the window at once, ending the message loop (a restart follows).
void quit_for_restart();

// Shows the window and runs the message loop until the window closes; the failure says why the
// web view could not be made.
Result<void> run_window(const WebWindowSetup& setup);

}  // namespace hm::window
