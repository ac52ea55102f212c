// hollowmere: the launcher window. Opens the display, builds the core around the window's folder
// dialog and events, and runs until the window is closed. Main (GTK) thread.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "core/config.hpp"
#include "core/context.hpp"
#include "platform/linux.hpp"
#include "window/gtk_thread.hpp"
#include "window/window.hpp"

namespace {

struct Options {
  bool automation = false;
};

hm::Result<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--automation") {
      options.automation = true;
    } else {
      return hm::fail("unknown argument " + std::string(argument));
    }
  }
  return options;
}

// The folder the e2e tests answer the folder dialog with (empty means "cancelled"). Read only in
// automation mode, so the player's environment never changes what pick_dir does.
std::optional<std::filesystem::path> scripted_folder(const Options& options) {
  const char* folder = std::getenv("HOLLOWMERE_TEST_PICK_DIR");
  if (!options.automation || folder == nullptr) {
    return std::nullopt;
  }
  return std::filesystem::path(folder);
}

// Closing the window ends the process at once: running commands stop where they are (a download
// resumes from its .part files next time), and no worker is waited for.
[[noreturn]] void end_process() {
  std::fflush(nullptr);
  std::_Exit(EXIT_SUCCESS);
}

hm::Result<void> run(int argc, char** argv) {
  if (auto started = hm::window::start_gtk(argc, argv); !started) {
    return started;
  }
  const auto options = parse_options(argc, argv);
  if (!options) {
    return hm::fail(options.error());
  }
  hm::window::FolderDialog dialog(scripted_folder(*options));
  // A restart (after a self-update) closes the window; the new program starts once it has.
  hm::LinuxPlatform platform([&dialog](const std::string& title) { return dialog.pick(title); },
                             [] { hm::window::run_on_gtk_thread([] { gtk_main_quit(); }); });
  hm::AppState state(hm::load_config(platform));
  const hm::RealmConfig realm = hm::realm_config_from_environment();
  hm::window::WindowEvents events;
  hm::Context context{state, platform, realm, events, hm::Tunables{}};
  hm::TaskPool pool;
  if (auto shown = hm::window::run_window({context, pool, events, dialog, options->automation});
      !shown) {
    return shown;
  }
  if (platform.restart_requested()) {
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
