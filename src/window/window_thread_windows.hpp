// Hands work to the window thread, the only thread that may touch the window and WebView2's
// objects. Any thread may call run_on_window_thread; on the window thread itself the task runs
// at once. Tasks wait in a queue and run when the window's message loop takes the message that
// announces them; tasks given before the window exists wait for it, those given after it has
// gone are dropped (the process is ending).
#pragma once

#include <windows.h>

#include <functional>

namespace hm::window {

// The message that tells the window to run the queued tasks.
inline constexpr UINT kRunTasksMessage = WM_APP + 1;

void run_on_window_thread(std::function<void()> task);

// Window thread: the window that runs the tasks from now on (nullptr once it is gone).
void set_task_window(HWND window);
// Window thread, on kRunTasksMessage: runs every task queued so far.
void run_queued_tasks();

}  // namespace hm::window
