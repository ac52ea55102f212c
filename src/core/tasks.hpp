// TaskPool: the worker threads that run async commands. Any thread may post; tasks may block
// (a download runs for hours, pick_dir waits for the player), so the pool grows a worker
// whenever none is idle.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hm {

class TaskPool {
 public:
  TaskPool() = default;
  // Waits for the running tasks; tasks still queued are run first.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace hm
