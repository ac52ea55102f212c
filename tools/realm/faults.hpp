// The dev realm's test hook as a test sees it: faults forced on chosen paths, the log of received
// requests and the most requests in flight at once. The server in this process keeps them in a
// FaultTable (fault_table.hpp); the Windows tests reach the table of a realm process of this
// machine (realm_process_windows.cpp). Faults and requests have a JSON form for faults.json and
// for that channel.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.hpp"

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

// {"method", "path", "headers": [[name, value], ...]}.
hm::Json request_to_json(const RecordedRequest& request);
hm::Result<RecordedRequest> request_from_json(const hm::Json& value);

// Every member may be called from any thread while the server answers requests.
class Faults {
 public:
  virtual ~Faults() = default;
  virtual void add(Fault fault) = 0;
  // Forgets every fault added here (faults from the realm's faults.json stay until it changes).
  virtual void clear() = 0;
  virtual std::vector<RecordedRequest> requests() const = 0;
  // The recorded requests to one exact path, oldest first.
  std::vector<RecordedRequest> requests_to(std::string_view path) const;
  // Counts requests in flight whose path starts with `prefix` from now on.
  virtual void watch(std::string prefix) = 0;
  // The most requests in flight at once under a watched prefix so far.
  virtual std::size_t peak(std::string_view prefix) const = 0;
};

}  // namespace hm::realm
