// The signal thread. SIGUSR1, sent by the destructor, ends it.
#include "cli/interrupts.hpp"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

namespace hm::cli {

namespace {

sigset_t watched_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGUSR1);
  return set;
}

void say(std::string_view text) {
  // The progress line may be mid-draw; a write of a few bytes to stderr cannot fail in a way
  // worth reporting.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

InterruptWatcher::InterruptWatcher(JobSlot& jobs) {
  sigset_t set = watched_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([&jobs, set] {
    int interrupts = 0;
    while (true) {
      int received = 0;
      if (::sigwait(&set, &received) != 0 || received == SIGUSR1) {
        return;
      }
      if (++interrupts == 1) {
        jobs.cancel();
        say("\nСтавлю на паузу… Нажмите Ctrl-C ещё раз, чтобы выйти сразу.\n");
      } else {
        say("\n");
        ::_exit(130);
      }
    }
  });
}

InterruptWatcher::~InterruptWatcher() {
  ::pthread_kill(watcher_.native_handle(), SIGUSR1);
  watcher_.join();
}

}  // namespace hm::cli
