// Ctrl-C while a command runs: the first asks a running download to pause (it then ends with
// "PAUSED"), the second quits at once. On POSIX a thread of its own takes SIGINT with sigwait, so
// no work happens in a signal handler (interrupts_posix.cpp); on Windows the console's control
// handler runs on a thread the system starts for it (interrupts_windows.cpp).
#pragma once

#include <thread>

#include "core/job_slot.hpp"

namespace hm::cli {

class InterruptWatcher {
 public:
  // On POSIX it blocks SIGINT for this thread and every thread started after it: construct it
  // before the task pool.
  explicit InterruptWatcher(JobSlot& jobs);
  ~InterruptWatcher();
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

 private:
  std::thread watcher_;  // the signal thread (POSIX only)
};

// What the `count`th Ctrl-C of the run does: the first cancels the job and says so, a later one
// ends the process with 130, as a shell reports an interrupted program. Any thread.
void on_interrupt(JobSlot& jobs, int count);

}  // namespace hm::cli
