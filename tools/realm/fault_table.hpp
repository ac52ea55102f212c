// The faults and request log of a server in this process: what a test adds, what faults.json
// holds, every request received and the requests in flight, and the stall wait the server's
// workers sleep in. Thread-safe: tests call it while the server's workers use it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "realm/faults.hpp"
#include "realm/file_stamp.hpp"

namespace hm::realm {

class FaultTable final : public Faults {
 public:
  void add(Fault fault) override;
  void clear() override;
  // The first fault for this path, counting one use of it; faults added in-process come first.
  std::optional<Fault> take(std::string_view path);

  // Faults from the file faults.json ({"faults": [...]}), re-read when it is replaced; a missing
  // file means none. A broken file is reported once on stderr and means none.
  void reload_file_if_changed(const std::filesystem::path& file);

  void record(RecordedRequest request);
  std::vector<RecordedRequest> requests() const override;

  void watch(std::string prefix) override;
  std::size_t peak(std::string_view prefix) const override;
  // Marks a request in flight until the returned guard is destroyed.
  std::shared_ptr<void> enter(std::string path);

  // Waits up to `duration`; returns early, false, once the server is stopping.
  bool stall(std::chrono::milliseconds duration);
  // Ends every stall now and later ones at once.
  void stop();

 private:
  struct Watch {
    std::size_t now = 0;
    std::size_t peak = 0;
  };
  void leave(const std::string& path);

  mutable std::mutex mutex_;
  std::condition_variable stopped_signal_;
  bool stopped_ = false;
  std::vector<Fault> added_;
  std::vector<Fault> from_file_;
  std::optional<FileStamp> file_stamp_;
  std::vector<RecordedRequest> requests_;
  std::map<std::string, Watch, std::less<>> watches_;
};

}  // namespace hm::realm
