// Fault table, request log, in-flight counts and the stall wait of the dev realm.
#include "realm/faults.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "base/ascii.hpp"

namespace hm::realm {

namespace {

// Holds the faults a realm should act out, a log of its requests and counts of those in progress.
// Faults come in through add or from a file through reload_file_if_changed, and take hands out the
// first that matches a path. enter counts a request under the watched prefixes until its token is
// dropped, and stall waits until its time is up or stop is called. One mutex guards all of this
// state, so threads can share the object.
bool matches(const Fault& fault, std::string_view path) {
  if (fault.path.ends_with('*')) {
    return path.starts_with(std::string_view(fault.path).substr(0, fault.path.size() - 1));
  }
  return fault.path == path;
}

// Runs with the caller holding the mutex. The copy is made before the count goes down: with
// `times` 2, the first call returns 2 and leaves 1, the second returns 1 and removes the fault,
// and a third finds nothing. A fault without `times` stays in the list.
std::optional<Fault> take_from(std::vector<Fault>& faults, std::string_view path) {
  auto found = std::ranges::find_if(faults, [&](const Fault& f) { return matches(f, path); });
  if (found == faults.end()) {
    return std::nullopt;
  }
  Fault taken = *found;
  if (found->times) {
    if (--*found->times == 0) {
      faults.erase(found);
    }
  }
  return taken;
}

// Keeps three cases apart: a missing key is a success with no value, a key of the wrong kind is a
// failure, and otherwise the number is returned.
hm::Result<std::optional<std::uint64_t>> optional_u64(const hm::Json& value,
                                                      std::string_view name) {
  if (!value.contains(name)) {
    return std::nullopt;
  }
  auto number = hm::member_u64(value, name);
  if (!number) {
    return hm::fail(number.error().text);
  }
  return *number;
}

}  // namespace

// Only `path` is required. The first bad field ends the parse with its error, and keys not looked
// up here are ignored.
hm::Result<Fault> fault_from_json(const hm::Json& value) {
  if (!value.is_object()) {
    return hm::fail("a fault must be an object");
  }
  Fault fault;
  auto path = hm::member_string(value, "path");
  if (!path) {
    return hm::fail(path.error().text);
  }
  fault.path = *path;
  if (value.contains("status")) {
    auto status = hm::member_u64(value, "status");
    // The range is checked on the 64-bit value, before the cast to int could change it.
    if (!status || *status < 100 || *status > 999) {
      return hm::fail("status must be a number from 100 to 999");
    }
    fault.status = static_cast<int>(*status);
  }
  if (value.contains("body")) {
    auto body = hm::member_string(value, "body");
    if (!body) {
      return hm::fail(body.error().text);
    }
    fault.body = *body;
  }
  if (value.contains("redirect_to")) {
    auto target = hm::member_string(value, "redirect_to");
    if (!target) {
      return hm::fail(target.error().text);
    }
    fault.redirect_to = *target;
  }
  // Pairs each JSON key with the address of its field, so a new flag needs one more pair here and
  // its own lines in fault_to_json.
  for (auto [name, target] :
       {std::pair{"ignore_range", &fault.ignore_range}, std::pair{"no_length", &fault.no_length}}) {
    if (value.contains(name)) {
      auto flag = hm::member_bool(value, name);
      if (!flag) {
        return hm::fail(flag.error().text);
      }
      *target = *flag;
    }
  }
  for (auto [name, target] :
       {std::pair{"cut_after", &fault.cut_after}, std::pair{"flip_at", &fault.flip_at},
        std::pair{"bytes_per_second", &fault.bytes_per_second}, std::pair{"times", &fault.times}}) {
    auto number = optional_u64(value, name);
    if (!number) {
      return hm::fail(number.error().text);
    }
    *target = *number;
  }
  // A wait that is not given becomes 0 ms, which fault_to_json leaves out again.
  for (auto [name, target] : {std::pair{"stall_before_answer_ms", &fault.stall_before_answer},
                              std::pair{"stall_before_body_ms", &fault.stall_before_body}}) {
    auto number = optional_u64(value, name);
    if (!number) {
      return hm::fail(number.error().text);
    }
    *target = std::chrono::milliseconds(number->value_or(0));
  }
  return fault;
}

// Writes only what differs from a default fault, under the keys fault_from_json reads. `body`
// appears only together with a status.
hm::Json fault_to_json(const Fault& fault) {
  hm::Json value{{"path", fault.path}};
  if (fault.status) {
    value["status"] = *fault.status;
    value["body"] = fault.body;
  }
  if (fault.stall_before_answer.count() > 0) {
    value["stall_before_answer_ms"] = fault.stall_before_answer.count();
  }
  if (fault.stall_before_body.count() > 0) {
    value["stall_before_body_ms"] = fault.stall_before_body.count();
  }
  if (fault.cut_after) {
    value["cut_after"] = *fault.cut_after;
  }
  if (fault.flip_at) {
    value["flip_at"] = *fault.flip_at;
  }
  if (fault.ignore_range) {
    value["ignore_range"] = true;
  }
  if (fault.no_length) {
    value["no_length"] = true;
  }
  if (fault.bytes_per_second) {
    value["bytes_per_second"] = *fault.bytes_per_second;
  }
  if (!fault.redirect_to.empty()) {
    value["redirect_to"] = fault.redirect_to;
  }
  if (fault.times) {
    value["times"] = *fault.times;
  }
  return value;
}

// If a header occurs more than once, the first one is returned.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (hm::equals_ignoring_ascii_case(key, name)) {
      return value;
    }
  }
  return std::nullopt;
}

void Faults::add(Fault fault) {
  std::lock_guard lock(mutex_);
  added_.push_back(std::move(fault));
}

void Faults::clear() {
  std::lock_guard lock(mutex_);
  added_.clear();
}

std::optional<Fault> Faults::take(std::string_view path) {
  std::lock_guard lock(mutex_);
  // Faults from add come before those from the file. While one matches, the file's fault for the
  // same path is neither used nor counted down.
  if (auto fault = take_from(added_, path)) {
    return fault;
  }
  return take_from(from_file_, path);
}

void Faults::reload_file_if_changed(const std::filesystem::path& file) {
  // The stamp is taken before the file is read, so a change made during the read shows up as a new
  // stamp on the next call. Reading and parsing happen without the lock, so other threads don't
  // wait for the disk.
  std::optional<FileStamp> seen = file_stamp(file);
  {
    std::lock_guard lock(mutex_);
    if (seen == file_stamp_) {
      return;
    }
  }
  std::vector<Fault> loaded;
  if (seen) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto document = hm::parse_json_strict(text);
    std::string problem;
    if (!document || !document->is_object() || !document->contains("faults") ||
        !(*document)["faults"].is_array()) {
      problem = "expected {\"faults\": [...]}";
    } else {
      for (const auto& item : (*document)["faults"]) {
        auto fault = fault_from_json(item);
        if (!fault) {
          problem = fault.error().text;
          // One bad item drops the whole file's list, so half a file is never in force.
          loaded.clear();
          break;
        }
        loaded.push_back(std::move(*fault));
      }
    }
    if (!problem.empty()) {
      std::cerr << file.string() << ": " << problem << ", no faults in force\n";
    }
  }
  std::lock_guard lock(mutex_);
  // The stamp is stored even when the file was bad, so the message appears once per change and not
  // on each call. Replacing the list also restarts the `times` counts from the file's values.
  file_stamp_ = seen;
  from_file_ = std::move(loaded);
}

void Faults::record(RecordedRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> Faults::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> Faults::requests_to(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> found;
  std::ranges::copy_if(requests_, std::back_inserter(found),
                       [&](const RecordedRequest& r) { return r.path == path; });
  return found;
}

void Faults::watch(std::string prefix) {
  std::lock_guard lock(mutex_);
  // Watching a prefix again keeps its present counts.
  watches_.try_emplace(std::move(prefix));
}

std::size_t Faults::peak(std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  auto found = watches_.find(prefix);
  return found == watches_.end() ? 0 : found->second.peak;
}

std::shared_ptr<void> Faults::enter(std::string path) {
  {
    std::lock_guard lock(mutex_);
    for (auto& [prefix, watch] : watches_) {
      if (path.starts_with(prefix)) {
        // A path counts under each watched prefix it starts with. If two requests overlap, one
        // ends and another begins, `now` goes 1, 2, 1, 2 and the peak stays 2.
        watch.peak = std::max(watch.peak, ++watch.now);
      }
    }
  }
  // The pointer is null, but a shared_ptr still runs its deleter when the last copy goes, and that
  // calls leave. The deleter holds `this`, so the token must not outlive the Faults object.
  return std::shared_ptr<void>(nullptr, [this, path = std::move(path)](void*) { leave(path); });
}

void Faults::leave(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto& [prefix, watch] : watches_) {
    // A request that entered before its prefix was watched was not counted, so its leaving must
    // not take the count below zero.
    if (path.starts_with(prefix) && watch.now > 0) {
      --watch.now;
    }
  }
}

// Gives true when the full time has passed and false when stop cut it short or had already been
// called. The wait releases the mutex, so other calls go on meanwhile.
bool Faults::stall(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !stopped_signal_.wait_for(lock, duration, [this] { return stopped_; });
}

void Faults::stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a thread between its check of the flag and its sleep can't miss
    // the signal.
    stopped_ = true;
  }
  stopped_signal_.notify_all();
}

}  // namespace hm::realm
