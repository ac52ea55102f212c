// The launcher window: GTK start-up, the one window with the web view showing the packed page,
// its navigation rules, and the WebDriver hooks of automation mode. GTK thread (main) only.
#pragma once

#include "app/context.hpp"
#include "app/result.hpp"
#include "app/tasks.hpp"
#include "shell/bridge.hpp"
#include "shell/folder_dialog.hpp"

namespace hm::shell {

// Opens the display; strips GTK's own options from the arguments.
Result<void> start_gtk(int& argc, char**& argv);

struct WindowSetup {
  Context& context;
  TaskPool& pool;
  WindowEvents& events;
  FolderDialog& dialog;
  // Lets WebKitWebDriver drive the window (hollowmere --automation).
  bool automation = false;
};

// Shows the window and runs the GTK main loop until the window closes.
Result<void> run_window(const WindowSetup& setup);

}  // namespace hm::shell
