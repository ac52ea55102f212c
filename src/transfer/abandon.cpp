// The run's abandon signal.
#include "transfer/abandon.hpp"

namespace hm {

void AbandonSignal::raise() {
  {
    // Storing under the lock keeps a waiter from testing the flag, missing this change and
    // sleeping through the notify.
    std::lock_guard lock(mutex_);
    flag_.store(true);
  }
  wake_.notify_all();
}

bool AbandonSignal::wait_for(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, wait, [this] { return flag_.load(); });
}

}  // namespace hm
