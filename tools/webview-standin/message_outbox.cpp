// One queue, one current reader.
#include "message_outbox.hpp"

namespace hm::standin {

void MessageOutbox::post(std::string message) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
  }
  posted_.notify_all();
}

std::uint64_t MessageOutbox::open_reader() {
  std::uint64_t reader = 0;
  {
    std::lock_guard lock(mutex_);
    // Numbers start at 1, so the first stream gets 1 and a reload gets 2, which makes 1 stale.
    reader = ++reader_;
  }
  // Wakes an earlier reader still waiting in next, so it leaves at once instead of sitting out its
  // wait.
  posted_.notify_all();
  return reader;
}

bool MessageOutbox::is_current(std::uint64_t reader) {
  std::lock_guard lock(mutex_);
  return reader == reader_;
}

std::optional<std::string> MessageOutbox::next(std::uint64_t reader,
                                               std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  posted_.wait_for(lock, wait, [&] { return reader != reader_ || !queue_.empty(); });
  // A replaced reader leaves even when messages are queued, so they stay for the new one.
  if (reader != reader_ || queue_.empty()) {
    return std::nullopt;
  }
  std::string message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

void MessageOutbox::give_back(std::string message) {
  {
    std::lock_guard lock(mutex_);
    // Goes to the front because it is older than whatever is still queued.
    queue_.push_front(std::move(message));
  }
  posted_.notify_all();
}

}  // namespace hm::standin
