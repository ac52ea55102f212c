// Ctrl-C while a command runs: the first asks a running download to pause (it then ends with
// "PAUSED"), the second quits at once. Signals are taken by a thread of their own with sigwait,
// so no work happens in a signal handler.
#pragma once

#include <thread>
#include "core/job_slot.hpp"

namespace hm::cli {

class InterruptWatcher {
 public:
  // Blocks SIGINT for this thread and every thread started after it: construct it before the
  // task pool.
  explicit InterruptWatcher(JobSlot& jobs);
  ~InterruptWatcher();
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

 private:
  std::thread watcher_;
};

}  // namespace hm::cli
