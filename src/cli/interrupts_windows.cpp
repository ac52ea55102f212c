// The console's control handler: Ctrl-C and Ctrl-Break are the terminal's interrupt; closing the
// console, logging off and shutting down keep Windows' default, which ends the process.
#include <windows.h>

#include <atomic>

#include "cli/interrupts.hpp"

namespace hm::cli {

namespace {

// The handler takes no argument of its own: the watcher's job slot and count are kept here.
std::atomic<JobSlot*> watched_jobs{nullptr};
std::atomic<int> interrupts{0};

BOOL WINAPI on_control(DWORD event) {
  JobSlot* jobs = watched_jobs.load();
  if ((event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) || jobs == nullptr) {
    return FALSE;
  }
  on_interrupt(*jobs, ++interrupts);
  return TRUE;
}

}  // namespace

InterruptWatcher::InterruptWatcher(JobSlot& jobs) {
  interrupts.store(0);
  watched_jobs.store(&jobs);
  ::SetConsoleCtrlHandler(on_control, TRUE);
}

InterruptWatcher::~InterruptWatcher() {
  ::SetConsoleCtrlHandler(on_control, FALSE);
  watched_jobs.store(nullptr);
}

}  // namespace hm::cli
