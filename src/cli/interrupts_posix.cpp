// The signal thread. SIGUSR1, sent by the destructor, ends it.
#include <pthread.h>

#include <csignal>

#include "cli/interrupts.hpp"

namespace hm::cli {

namespace {

sigset_t watched_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGUSR1);
  return set;
}

}  // namespace

InterruptWatcher::InterruptWatcher(JobSlot& jobs) {
  sigset_t set = watched_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // The signal set is copied in because the thread outlives this constructor; `jobs` is held by
  // reference, so the job slot must outlive the watcher.
  watcher_ = std::thread([&jobs, set] {
    int interrupts = 0;
    while (true) {
      int received = 0;
      if (::sigwait(&set, &received) != 0 || received == SIGUSR1) {
        return;
      }
      on_interrupt(jobs, ++interrupts);
    }
  });
}

InterruptWatcher::~InterruptWatcher() {
  ::pthread_kill(watcher_.native_handle(), SIGUSR1);
  // After the join no on_interrupt call can still be using the job slot.
  watcher_.join();
}

}  // namespace hm::cli
