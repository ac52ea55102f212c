// The dev realm's test hook: faults forced on chosen paths, the log of received requests and the
// count of requests in flight. Thread-safe: tests call it while the server's workers use it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.hpp"
#include "realm/file_stamp.hpp"

namespace hm::realm {

// What to do to the requests of one path. Members left at their defaults do nothing.
struct Fault {
  std::string path{};                                // exact request path; "/client/*" is a prefix
  std::optional<int> status{};                       // answer this status with `body`
  std::string body{};                                // (JSON when it starts with '{' or '[')
  std::chrono::milliseconds stall_before_answer{0};  // wait this long before answering
  std::chrono::milliseconds stall_before_body{0};    // send the headers, then wait
  std::optional<std::uint64_t> cut_after{};          // close the connection after N body bytes
  std::optional<std::uint64_t> flip_at{};            // invert the byte at this offset of the file
  bool ignore_range = false;                         // answer 200 with the whole file
  bool no_length = false;                            // send the body without Content-Length
  std::optional<std::uint64_t> bytes_per_second{};   // send the body no faster than this
  std::string redirect_to{};                         // 302 to this origin + the same path
  std::optional<std::uint64_t> times{};              // only the first N matching requests
};

// faults.json's form of a fault: the members above, durations as "stall_before_answer_ms" and
// "stall_before_body_ms". The error names the bad member.
hm::Result<Fault> fault_from_json(const hm::Json& value);
hm::Json fault_to_json(const Fault& fault);

struct RecordedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  // A header's value by name, any letter case; nothing when the request did not carry it.
  std::optional<std::string> header(std::string_view name) const;
};

class Faults {
 public:
  void add(Fault fault);
  // Forgets every fault added here (faults from the realm's faults.json stay until it changes).
  void clear();
  // The first fault for this path, counting one use of it; faults added in-process come first.
  std::optional<Fault> take(std::string_view path);

  // Faults from the file faults.json ({"faults": [...]}), re-read when it is replaced; a missing
  // file means none. A broken file is reported once on stderr and means none.
  void reload_file_if_changed(const std::filesystem::path& file);

  void record(RecordedRequest request);
  std::vector<RecordedRequest> requests() const;
  // The recorded requests to one exact path, oldest first.
  std::vector<RecordedRequest> requests_to(std::string_view path) const;

  // Counts requests in flight whose path starts with `prefix` from now on.
  void watch(std::string prefix);
  // The most requests in flight at once under a watched prefix so far.
  std::size_t peak(std::string_view prefix) const;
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
