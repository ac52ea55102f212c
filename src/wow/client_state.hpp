// The one owner of state.json: every writer loads the record afresh, changes only its own
// members and saves it, all under the folder's lock (an in-process mutex and the lock of
// <client>/.hollowmere/lock, flock or LockFileEx, so a second launcher process waits its turn). A
// long job also holds <client>/.hollowmere/job.lock, so a second process finds the folder taken.
// Any thread may call these.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "base/result.hpp"
#include "base/system_files.hpp"
#include "wow/local_state.hpp"

namespace hm {

using StateChange = std::function<void(LocalState& state)>;

// Loads the record, applies `change` and saves it, under the folder's lock. A missing or broken
// file starts from the default record. The error is the save's.
Result<void> edit_state(const std::filesystem::path& client_dir, const StateChange& change);

// edit_state for one writer that reads and edits often (a download saves once a second): while
// the file is still the one this editor last read or wrote, its copy in memory stands in for
// reading it again.
class StateEditor {
 public:
  explicit StateEditor(std::filesystem::path client_dir) : client_dir_(std::move(client_dir)) {}
  // The record as it is now, read under the folder's lock; valid until this editor's next call.
  const LocalState& current();
  Result<void> edit(const StateChange& change);

 private:
  // Under the lock: makes copy_ the file's record, reading it only when it changed.
  void refresh();

  std::filesystem::path client_dir_;
  std::optional<FileStamp> seen_;  // the version of the file that copy_ holds
  LocalState copy_;
};

// What holds a client folder's job lock: the holder writes it into the lock file, so a second
// process can tell the player what it waits for.
enum class FolderJob {
  kDownload,  // the client download
  kExtras,    // switching an improvement on or off
  kPlay,      // play's improvement step
};

// Held by a download or an install for its whole run.
class FolderJobLock {
 public:
  // Takes the folder's job lock for `job`; while another process holds it, refused (busy) with
  // what that one does: «Загрузка уже идёт.» for a download.
  static Result<FolderJobLock> take(const std::filesystem::path& client_dir, FolderJob job);

  FolderJobLock(FolderJobLock&& other) noexcept : file_(std::exchange(other.file_, std::nullopt)) {}
  FolderJobLock& operator=(FolderJobLock&&) = delete;
  FolderJobLock(const FolderJobLock&) = delete;
  FolderJobLock& operator=(const FolderJobLock&) = delete;
  ~FolderJobLock();

 private:
  explicit FolderJobLock(SystemFile file) : file_(std::move(file)) {}
  std::optional<SystemFile> file_;  // empty once moved from; closing it lets the lock go
};

}  // namespace hm
