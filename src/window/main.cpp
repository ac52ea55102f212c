// hollowmere: the launcher window. Opens the display, builds the core around the window's folder
// dialog and events, and runs until the window is closed. Main (GTK) thread.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "base/build_identity.hpp"
#include "commands/launcher_start.hpp"
#include "core/config.hpp"
#include "core/context.hpp"
#include "platform/linux.hpp"
#include "window/gtk_thread.hpp"
#include "window/launch_options.hpp"
#include "window/window.hpp"

namespace {

// Closing the window ends the process at once: running commands stop where they are (a download
// resumes from its .part files next time), and no worker is waited for.
[[noreturn]] void end_process() {
  std::fflush(nullptr);
  std::_Exit(EXIT_SUCCESS);
}

hm::Result<void> run(int argc, char** argv) {
  // Answered before the display is opened, so it works without one.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "hollowmere " << hm::build::kVersion << '\n';
    return hm::ok();
  }
  if (auto started = hm::window::start_gtk(argc, argv); !started) {
    return started;
  }
  const auto options = hm::window::parse_launch_options({argv + 1, argv + argc});
  if (!options) {
    return hm::fail(options.error());
  }
  hm::window::FolderDialog dialog(hm::window::scripted_folder(*options));
  // A restart (after a self-update) closes the window; the new program starts once it has.
  hm::LinuxPlatform platform([&dialog](const std::string& title) { return dialog.pick(title); },
                             [] { hm::window::run_on_gtk_thread(hm::window::quit_for_restart); });
  hm::AppState state(hm::load_config(platform));
  hm::RealmConfig realm = hm::realm_config_from_environment();
  hm::window::apply_test_updater_key(*options, realm);
  hm::window::WindowEvents events;
  hm::Context context{state, platform, realm, events, hm::Tunables{}};
  hm::TaskPool pool;
  if (auto shown = hm::window::run_window({context, pool, events, dialog, options->automation,
                                           [&context] { hm::note_page_loaded(context); }});
      !shown) {
    return shown;
  }
  if (platform.restart_requested()) {
    // The new version is watched through its first start; a failed one is rolled back and this
    // version starts again.
    if (hm::start_updated_version(context, {argv + 1, argv + argc}) ==
        hm::AfterUpdate::kNewVersionRuns) {
      end_process();
    }
    std::fflush(nullptr);
    return platform.restart_now(argv);
  }
  end_process();
}

}  // namespace

int main(int argc, char** argv) {
  if (auto ran = run(argc, argv); !ran) {
    std::cerr << "error while running the Hollowmere launcher: " << ran.error().text << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
