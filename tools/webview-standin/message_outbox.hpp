// The messages the host sends the page (answers and events, as JSON text), queued in the order
// they were posted until the page's one stream reads them. Any thread may post; a reader waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace hm::standin {

class MessageOutbox {
 public:
  void post(std::string message);

  // Makes a new reader the only one (a reloaded page opens a new stream): earlier readers get
  // nothing more.
  std::uint64_t open_reader();
  bool is_current(std::uint64_t reader);

  // The next message for `reader`, or nullopt after `wait` or once another reader took over.
  std::optional<std::string> next(std::uint64_t reader, std::chrono::milliseconds wait);
  // Puts back, first in line, a message the reader could not deliver.
  void give_back(std::string message);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::string> queue_;
  std::uint64_t reader_ = 0;
};

}  // namespace hm::standin
