// The check pass: one metadata read per file, then a digest only where the record does not vouch.
// Both run on every core: the metadata reads in batches, the digests largest file first, one file
// per worker, at most one worker per core (the run's thread is one of them), so a client of large
// files is read at the speed of the disk rather than of one core.
#include "client/check_pass.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/sha256.hpp"
#include "wow/inspect.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Runs `work` on up to one thread per core, this one among them, but never on more than `most`,
// and returns once every run of it has returned.
void on_every_core(std::size_t most, const std::function<void()>& work) {
  const std::size_t workers =
      std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()), most);
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < workers; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the workers already running share the rest
    }
  }
  work();
}  // the helpers join here

// Every file's size and time, read on every core: on a client of many small files this is most
// of a re-check. A file stays unread (nullopt) once `cancel` is seen.
std::vector<std::optional<FileFacts>> read_facts(const fs::path& client_dir,
                                                 const std::vector<ManifestFile>& files,
                                                 const std::atomic<bool>& cancel) {
  constexpr std::size_t kBatch = 256;
  std::vector<std::optional<FileFacts>> facts(files.size());
  std::atomic<std::size_t> next{0};
  on_every_core((files.size() + kBatch - 1) / kBatch, [&] {
    for (std::size_t start = next.fetch_add(kBatch); start < files.size() && !cancel.load();
         start = next.fetch_add(kBatch)) {
      for (std::size_t i = start; i < std::min(start + kBatch, files.size()); ++i) {
        facts[i] = file_facts(client_file(client_dir, files[i].path));
      }
    }
  });
  return facts;
}

bool record_vouches(const LocalState& state, const ManifestFile& file, std::uint64_t mtime) {
  auto found = state.verified.find(file.path);
  return found != state.verified.end() && found->second.size == file.size &&
         found->second.mtime == mtime && found->second.sha256 == file.sha256;
}

// A present file of the right size that the record does not vouch for.
struct HashJob {
  const ManifestFile* file;
  std::uint64_t mtime;
  bool* good;  // the file's verdict, written by the worker that hashed it
};

// The hashing half of the pass. Workers take the next job until none is left or the pass is
// cancelled; verdicts, the verified bytes and the throttle of the one `check` stream are shared
// under one lock. A `check` event is told as a file begins, the first at once, the rest when the
// download's interval has passed; it is sent after the lock is let go, so a front end slow to
// take it holds up no other worker.
class Hashing {
 public:
  Hashing(const fs::path& client_dir, const std::vector<HashJob>& jobs, std::uint64_t total,
          CheckOutcome& outcome, VerifiedChanges& changes, const std::atomic<bool>& cancel,
          Events& events, const SteadyNow& now)
      : client_dir_(client_dir),
        jobs_(jobs),
        total_(total),
        outcome_(outcome),
        changes_(changes),
        cancel_(cancel),
        events_(events),
        now_(now),
        throttle_(kProgressInterval, now()) {}

  // Runs the workers (this thread among them) until every job is done or the pass is cancelled;
  // true when every job was done.
  bool run() {
    on_every_core(jobs_.size(), [this] { work(); });
    return finished_ == jobs_.size();
  }

 private:
  void work() {
    while (!cancel_.load()) {
      const std::size_t index = next_.fetch_add(1);
      if (index >= jobs_.size()) {
        return;
      }
      const HashJob& job = jobs_[index];
      if (auto event = check_event(index, *job.file)) {
        events_.progress(*event);
      }
      auto digest = sha256_file(client_file(client_dir_, job.file->path));
      const bool good = digest && *digest == job.file->sha256;
      std::lock_guard lock(mutex_);
      *job.good = good;
      if (good) {
        outcome_.verified_bytes += job.file->size;
        changes_.found.emplace_back(job.file->path,
                                    VerifiedFile{job.file->size, job.mtime, job.file->sha256});
      }
      ++finished_;
    }
  }

  // The `check` event of the file that begins now, when one is due.
  std::optional<Progress> check_event(std::size_t index, const ManifestFile& file) {
    std::lock_guard lock(mutex_);
    const auto now = now_();
    if (index == 0) {
      throttle_.sent(now);
    } else if (!throttle_.due(now)) {
      return std::nullopt;
    }
    return Progress{"check", outcome_.verified_bytes, total_, file.path, 0};
  }

  const fs::path& client_dir_;
  const std::vector<HashJob>& jobs_;
  const std::uint64_t total_;
  CheckOutcome& outcome_;
  VerifiedChanges& changes_;
  const std::atomic<bool>& cancel_;
  Events& events_;
  const SteadyNow& now_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  EventThrottle throttle_;
  std::size_t finished_ = 0;
};

}  // namespace

void VerifiedChanges::apply(LocalState& state) const {
  for (const auto& [path, entry] : found) {
    state.verified[path] = entry;
  }
  for (const auto& path : dropped) {
    state.verified.erase(path);
  }
}

Result<CheckOutcome> check_files(const fs::path& client_dir, const Manifest& manifest,
                                 const LocalState& known, VerifiedChanges& changes,
                                 const std::atomic<bool>& cancel, Events& events,
                                 const SteadyNow& now) {
  CheckOutcome outcome;
  // Each file's verdict in manifest order; a bool array, since workers write their own elements.
  auto good = std::make_unique<bool[]>(manifest.files.size());
  const auto present = read_facts(client_dir, manifest.files, cancel);
  if (cancel.load()) {
    return fail(paused_error());
  }
  std::vector<HashJob> jobs;
  for (std::size_t i = 0; i < manifest.files.size(); ++i) {
    const ManifestFile& file = manifest.files[i];
    const std::optional<FileFacts>& facts = present[i];
    if (!facts || facts->size != file.size) {
      continue;
    }
    if (record_vouches(known, file, facts->mtime)) {
      good[i] = true;
      outcome.verified_bytes += file.size;
    } else {
      jobs.push_back({&file, facts->mtime, &good[i]});
    }
  }
  std::ranges::stable_sort(jobs, std::ranges::greater{},
                           [](const HashJob& job) { return job.file->size; });
  if (!Hashing(client_dir, jobs, manifest.total, outcome, changes, cancel, events, now).run()) {
    return fail(paused_error());
  }
  for (std::size_t i = 0; i < manifest.files.size(); ++i) {
    if (good[i]) {
      continue;
    }
    const ManifestFile& file = manifest.files[i];
    if (known.verified.contains(file.path)) {
      changes.dropped.push_back(file.path);
    }
    outcome.fetch_list.push_back(file);
  }
  return outcome;
}

}  // namespace hm
