// state.json's load–edit–save under the folder's lock, and the job lock of a client folder.
#include "wow/client_state.hpp"

#include <mutex>

#include "base/path_text.hpp"
#include "base/safe_path.hpp"
#include "base/system_files.hpp"
#include "core/config.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Threads of this process take the mutex; other processes meet the file's lock.
std::mutex& edit_mutex() {
  static std::mutex mutex;
  return mutex;
}

// A lock file in the hidden folder, open and created when missing. A hidden folder or a lock file
// that is a symbolic link is refused: the lock is taken on nothing outside.
Result<SystemFile> open_lock_file(const fs::path& client_dir, const char* name) {
  if (auto folder = create_folders(client_dir, hidden_dir(client_dir)); !folder) {
    return fail(folder.error());
  }
  return SystemFile::open(hidden_dir(client_dir) / name, FileAccess::kShared, AtName::kRefuseLink,
                          0644);
}

// Holds the lock of <client>/.hollowmere/lock while it lives. Without the file (a read-only
// folder), edits go on unlocked: the save will fail on its own and say why.
class EditLock {
 public:
  explicit EditLock(const fs::path& client_dir) {
    if (auto opened = open_lock_file(client_dir, "lock")) {
      file_.emplace(std::move(*opened));
      file_->lock();
    }
  }

 private:
  std::optional<SystemFile> file_;  // closing it lets the lock go
};

// The word the holder of the job lock leaves in it.
std::string_view job_word(FolderJob job) {
  switch (job) {
    case FolderJob::kDownload:
      return "download";
    case FolderJob::kExtras:
      return "extras";
    case FolderJob::kPlay:
      return "play";
  }
  return "";
}

// The refusal of a second process while the holder does what its word says. A holder that wrote
// none (an older launcher, or one that has only just taken the lock) gets the general sentence.
std::string refusal_while(std::string_view word) {
  if (word == job_word(FolderJob::kDownload)) {
    return "Загрузка уже идёт.";
  }
  if (word == job_word(FolderJob::kExtras)) {
    return "Лаунчер уже ставит или снимает улучшение в этой папке клиента. Дождитесь конца и "
           "попробуйте снова.";
  }
  if (word == job_word(FolderJob::kPlay)) {
    return "Лаунчер уже готовит игру к запуску: обновляет улучшения в этой папке клиента. "
           "Дождитесь конца и попробуйте снова.";
  }
  return "Лаунчер уже работает с этой папкой клиента. Дождитесь конца и попробуйте снова.";
}

}  // namespace

void StateEditor::refresh() {
  const std::optional<FileStamp> stamp = file_stamp(state_path(client_dir_));
  if (!seen_ || stamp != seen_) {
    copy_ = load_state(client_dir_);
    seen_ = stamp;
  }
}

const LocalState& StateEditor::current() {
  std::lock_guard in_process(edit_mutex());
  EditLock between_processes(client_dir_);
  refresh();
  return copy_;
}

Result<void> StateEditor::edit(const StateChange& change) {
  std::lock_guard in_process(edit_mutex());
  EditLock between_processes(client_dir_);
  refresh();
  change(copy_);
  seen_.reset();
  auto saved = save_state(client_dir_, copy_);
  if (saved) {
    seen_ = file_stamp(state_path(client_dir_));
  }
  return saved;
}

Result<void> edit_state(const fs::path& client_dir, const StateChange& change) {
  return StateEditor(client_dir).edit(change);
}

Result<FolderJobLock> FolderJobLock::take(const fs::path& client_dir, FolderJob job) {
  auto opened = open_lock_file(client_dir, "job.lock");
  if (!opened) {
    return fail(ErrorCode::kDisk, "Не удалось открыть " +
                                      utf8_from_path(hidden_dir(client_dir) / "job.lock") + ": " +
                                      opened.error().text);
  }
  if (!opened->try_lock()) {
    return fail(ErrorCode::kBusy, refusal_while(opened->read_start(16)));
  }
  // A word that cannot be written costs only the second process's precise sentence.
  [[maybe_unused]] const bool written = opened->rewrite(job_word(job));
  return FolderJobLock(std::move(*opened));
}

FolderJobLock::~FolderJobLock() {
  if (file_) {
    // Emptied first: a later holder of an older version writes no word of its own.
    [[maybe_unused]] const bool emptied = file_->rewrite("");
  }
}

}  // namespace hm
