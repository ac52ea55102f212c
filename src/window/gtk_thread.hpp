// Hands work to the GTK thread, the only thread that may touch GTK, WebKit and JSC objects.
// Any thread may call it; on the GTK thread itself the task runs at once.
#pragma once

#include <functional>

namespace hm::window {

void run_on_gtk_thread(std::function<void()> task);

}  // namespace hm::window
