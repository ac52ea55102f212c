// The launcher window: GTK start-up, the one window with the web view showing the packed page,
// its navigation rules, and the WebDriver hooks of automation mode. GTK thread (main) only.
#pragma once

#include <functional>

#include "base/result.hpp"
#include "core/context.hpp"
#include "core/tasks.hpp"
#include "window/bridge.hpp"
#include "window/folder_dialog.hpp"

namespace hm::window {

// Opens the display; strips GTK's own options from the arguments.
Result<void> start_gtk(int& argc, char**& argv);

struct WindowSetup {
  Context& context;
  TaskPool& pool;
  WindowEvents& events;
  FolderDialog& dialog;
  // Lets WebKitWebDriver drive the window (hollowmere --automation).
  bool automation = false;
  // Called each time the page has finished loading.
  std::function<void()> on_page_loaded = {};
};

// Hides every window at once and ends the main loop (a restart follows).
void quit_for_restart();

// Shows the window and runs the GTK main loop until the window closes.
Result<void> run_window(const WindowSetup& setup);

}  // namespace hm::window
