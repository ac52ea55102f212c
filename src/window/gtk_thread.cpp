// Posts tasks to the default GLib main context, which the GTK thread runs.
#include "window/gtk_thread.hpp"

#include <glib.h>

namespace hm::window {

void run_on_gtk_thread(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace hm::window
