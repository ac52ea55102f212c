// state.json's load–edit–save under the folder's lock, and the job lock of a client folder.
#include "wow/client_state.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "base/path_text.hpp"
#include "base/safe_path.hpp"
#include "base/system_error.hpp"
#include "core/config.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Threads of this process take the mutex; other processes meet the flock.
std::mutex& edit_mutex() {
  static std::mutex mutex;
  return mutex;
}

// An open descriptor of a lock file in the hidden folder, created when missing. A hidden folder
// or a lock file that is a symbolic link is refused: the lock is taken on nothing outside.
Result<int> open_lock_file(const fs::path& client_dir, const char* name) {
  if (auto folder = create_folders(client_dir, hidden_dir(client_dir)); !folder) {
    return fail(folder.error());
  }
  const int fd = ::open((hidden_dir(client_dir) / name).c_str(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    return fail(ErrorCode::kDisk, errno_text(errno));
  }
  return fd;
}

// Holds the flock of <client>/.hollowmere/lock while it lives. Without the file (a read-only
// folder), edits go on unlocked: the save will fail on its own and say why.
class EditLock {
 public:
  explicit EditLock(const fs::path& client_dir)
      : fd_(open_lock_file(client_dir, "lock").value_or(-1)) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~EditLock() {
    if (fd_ >= 0) {
      ::close(fd_);  // closing the descriptor releases the flock
    }
  }
  EditLock(const EditLock&) = delete;
  EditLock& operator=(const EditLock&) = delete;

 private:
  int fd_;
};

std::optional<StateEditor::Stamp> stamp_of(const fs::path& path) {
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) {
    return std::nullopt;
  }
  return StateEditor::Stamp{facts.st_dev, facts.st_ino, facts.st_size,
                            facts.st_mtim.tv_sec * 1'000'000'000LL + facts.st_mtim.tv_nsec};
}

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

std::string job_word_in(int fd) {
  char buffer[16];
  const ssize_t got = ::pread(fd, buffer, sizeof buffer, 0);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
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
  const std::optional<Stamp> stamp = stamp_of(state_path(client_dir_));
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
    seen_ = stamp_of(state_path(client_dir_));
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
  const int fd = *opened;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const std::string holder = job_word_in(fd);
    ::close(fd);
    return fail(ErrorCode::kBusy, refusal_while(holder));
  }
  // A word that cannot be written costs only the second process's precise sentence.
  const std::string_view word = job_word(job);
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] auto written = ::pwrite(fd, word.data(), word.size(), 0);
  }
  return FolderJobLock(fd);
}

FolderJobLock::~FolderJobLock() {
  if (fd_ >= 0) {
    // Emptied first: a later holder of an older version writes no word of its own.
    [[maybe_unused]] auto emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
  }
}

}  // namespace hm
