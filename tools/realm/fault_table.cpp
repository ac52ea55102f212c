// Fault table, request log, in-flight counts and the stall wait of a server in this process.
#include "realm/fault_table.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

namespace hm::realm {

namespace {

bool matches(const Fault& fault, std::string_view path) {
  if (fault.path.ends_with('*')) {
    return path.starts_with(std::string_view(fault.path).substr(0, fault.path.size() - 1));
  }
  return fault.path == path;
}

// The caller holds mutex_. With times = 2, the first call leaves 1 in the list and the second
// erases the entry; a fault without times stays until it is cleared or replaced.
std::optional<Fault> take_from(std::vector<Fault>& faults, std::string_view path) {
  auto found = std::ranges::find_if(faults, [&](const Fault& f) { return matches(f, path); });
  if (found == faults.end()) {
    return std::nullopt;
  }
  // Copied first, because the erase below destroys the entry that `found` points to.
  Fault taken = *found;
  if (found->times) {
    if (--*found->times == 0) {
      faults.erase(found);
    }
  }
  return taken;
}

}  // namespace

void FaultTable::add(Fault fault) {
  std::lock_guard lock(mutex_);
  added_.push_back(std::move(fault));
}

void FaultTable::clear() {
  std::lock_guard lock(mutex_);
  added_.clear();
}

std::optional<Fault> FaultTable::take(std::string_view path) {
  std::lock_guard lock(mutex_);
  if (auto fault = take_from(added_, path)) {
    return fault;
  }
  // Reached only when no added fault matches, so an added fault does not use up the count of a
  // file fault on the same path.
  return take_from(from_file_, path);
}

void FaultTable::reload_file_if_changed(const std::filesystem::path& file) {
  // The stamp is taken before the file is read: a replacement during the read then differs from
  // the stored stamp and is loaded on the next call.
  std::optional<FileStamp> seen = file_stamp(file);
  {
    std::lock_guard lock(mutex_);
    if (seen == file_stamp_) {
      return;
    }
  }
  // Reading and parsing happen without the lock, so workers are not held up by the disk; the
  // result is swapped in at the end.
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
          // One bad entry drops the good ones before it too, so a file is in force whole or not at
          // all.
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
  // Stored for a broken file as well, which keeps the message from repeating on every call. A
  // reload also starts the `times` counts afresh.
  file_stamp_ = seen;
  from_file_ = std::move(loaded);
}

void FaultTable::record(RecordedRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> FaultTable::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FaultTable::watch(std::string prefix) {
  std::lock_guard lock(mutex_);
  // try_emplace leaves a prefix that is already watched alone, with its running count and peak.
  watches_.try_emplace(std::move(prefix));
}

std::size_t FaultTable::peak(std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  auto found = watches_.find(prefix);
  return found == watches_.end() ? 0 : found->second.peak;
}

std::shared_ptr<void> FaultTable::enter(std::string path) {
  {
    std::lock_guard lock(mutex_);
    for (auto& [prefix, watch] : watches_) {
      if (path.starts_with(prefix)) {
        // A path counts under every watched prefix it starts with. Two overlapping requests take
        // now to 2 and peak to 2; when one leaves, now is 1 and peak stays 2.
        watch.peak = std::max(watch.peak, ++watch.now);
      }
    }
  }
  // The deleter runs when the last copy of the guard goes, even though the pointer is null. It
  // holds `this`, so the table must outlive its guards.
  return std::shared_ptr<void>(nullptr, [this, path = std::move(path)](void*) { leave(path); });
}

void FaultTable::leave(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto& [prefix, watch] : watches_) {
    // A request that entered before its prefix was watched was never counted; the test for zero
    // keeps its leaving from wrapping the unsigned count.
    if (path.starts_with(prefix) && watch.now > 0) {
      --watch.now;
    }
  }
}

bool FaultTable::stall(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // The mutex is released while waiting. wait_for returns the value of stopped_, so a full wait
  // gives true and a stop gives false.
  return !stopped_signal_.wait_for(lock, duration, [this] { return stopped_; });
}

void FaultTable::stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that a stall between testing the flag and falling asleep cannot miss
    // the notification.
    stopped_ = true;
  }
  stopped_signal_.notify_all();
}

}  // namespace hm::realm
