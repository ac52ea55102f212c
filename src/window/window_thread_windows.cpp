// The window thread's task queue, announced to the window with PostMessageW (a message to the
// window, unlike one to the thread, also reaches it while a dialog or a menu runs its own loop).
#include "window/window_thread_windows.hpp"

#include <deque>
#include <mutex>

namespace hm::window {

namespace {

struct TaskQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  HWND window = nullptr;
  DWORD thread = 0;
  bool gone = false;
};

TaskQueue& queue() {
  static TaskQueue queue;
  return queue;
}

}  // namespace

void run_on_window_thread(std::function<void()> task) {
  TaskQueue& shared = queue();
  {
    std::lock_guard lock(shared.mutex);
    if (shared.gone) {
      return;
    }
    if (shared.window == nullptr || shared.thread != ::GetCurrentThreadId()) {
      shared.tasks.push_back(std::move(task));
      if (shared.window != nullptr) {
        ::PostMessageW(shared.window, kRunTasksMessage, 0, 0);
      }
      return;
    }
  }
  task();  // on the window thread itself, outside the lock
}

void set_task_window(HWND window) {
  TaskQueue& shared = queue();
  std::lock_guard lock(shared.mutex);
  shared.window = window;
  shared.thread = ::GetCurrentThreadId();
  if (window == nullptr) {
    shared.gone = true;
    shared.tasks.clear();
  } else if (!shared.tasks.empty()) {
    ::PostMessageW(window, kRunTasksMessage, 0, 0);
  }
}

void run_queued_tasks() {
  TaskQueue& shared = queue();
  std::deque<std::function<void()>> due;
  {
    std::lock_guard lock(shared.mutex);
    due.swap(shared.tasks);
  }
  for (auto& task : due) {
    task();
  }
}

}  // namespace hm::window
