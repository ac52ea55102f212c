// The system file calls on POSIX: descriptors, O_NOFOLLOW and openat for the link rule, flock,
// fsync and rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/system_error.hpp"
#include "base/system_files.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

Error system_error(int error) {
  return {ErrorCode::kDisk, errno_text(error)};
}

// `handle_` is an intptr_t so that one header suits both systems; here it holds what open
// returned, so the cast back to int loses nothing.
int descriptor(std::intptr_t handle) {
  return static_cast<int>(handle);
}

int open_flags(FileAccess access) {
  switch (access) {
    case FileAccess::kRead:
      return O_RDONLY;
    case FileAccess::kAppend:
      return O_WRONLY | O_CREAT | O_APPEND;
    case FileAccess::kReplace:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case FileAccess::kShared:
      return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

// O_DIRECTORY turns away a plain file and O_NOFOLLOW a link, so a successful openat with these
// flags has opened a real folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

Result<SystemFile> SystemFile::open(const fs::path& path, FileAccess access, AtName at_name,
                                    unsigned permissions) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec. An inherited copy would share
  // the flock and keep it held after this object had closed its own.
  const int flags =
      open_flags(access) | O_CLOEXEC | (at_name == AtName::kRefuseLink ? O_NOFOLLOW : 0);
  const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(permissions));
  if (fd < 0) {
    // Saved first, because the lstat inside is_link may overwrite errno. ELOOP alone does not
    // prove a link at the name, since a loop of links higher up the path gives it too; is_link
    // tells the two apart.
    const int error = errno;
    return fail(error == ELOOP && is_link(path) ? link_refusal(path) : system_error(error));
  }
  return SystemFile(fd);
}

Result<std::optional<SystemFile>> SystemFile::create_new(const fs::path& path,
                                                         unsigned permissions) {
  // O_EXCL never follows a link: one at the name is a taken name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        static_cast<mode_t>(permissions));
  if (fd < 0) {
    const int error = errno;
    // A taken name is a success that holds an empty optional, so the caller can try another name
    // without reading an error.
    if (error == EEXIST) {
      return std::optional<SystemFile>();
    }
    return fail(system_error(error));
  }
  return std::optional<SystemFile>(SystemFile(fd));
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  // Moving an object onto itself must not close the descriptor it keeps. Otherwise the old file is
  // closed first, which also drops its lock.
  if (this != &other) {
    if (handle_ != kClosed) {
      ::close(descriptor(handle_));
    }
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

SystemFile::~SystemFile() {
  if (handle_ != kClosed) {
    ::close(descriptor(handle_));  // closing the descriptor also lets its flock go
  }
}

Result<std::size_t> SystemFile::read(char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(descriptor(handle_), buffer, size);
    // A short count is passed on as it is, so a caller who wants more must read again until it
    // gets 0. A read broken off by a signal is repeated here.
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) {
      return fail(system_error(errno));
    }
  }
}

Result<void> SystemFile::write_all(std::string_view bytes) {
  std::size_t written = 0;
  // One write may take only part of the bytes: if 4 of 10 go out, the next call starts at offset 4
  // with 6 left. Empty input makes no call and succeeds.
  while (written < bytes.size()) {
    const ssize_t n = ::write(descriptor(handle_), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return fail(system_error(errno));
    }
    written += static_cast<std::size_t>(n);
  }
  return ok();
}

std::optional<std::uint64_t> SystemFile::size() const {
  struct stat facts {};
  if (::fstat(descriptor(handle_), &facts) != 0 || facts.st_size < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(facts.st_size);
}

Result<void> SystemFile::set_permissions(unsigned permissions) {
  // The mode given to open passes through the umask (0666 under umask 022 becomes 0644), while
  // fchmod sets the bits as given.
  if (::fchmod(descriptor(handle_), static_cast<mode_t>(permissions)) != 0) {
    return fail(system_error(errno));
  }
  return ok();
}

Result<void> SystemFile::flush_to_disk() {
  if (::fsync(descriptor(handle_)) != 0) {
    return fail(system_error(errno));
  }
  return ok();
}

Result<void> SystemFile::close() {
  // `handle_` is marked closed before the result is known, so the destructor cannot close the same
  // number again after a failure, when another thread may already have been given it.
  if (::close(descriptor(std::exchange(handle_, kClosed))) != 0) {
    return fail(system_error(errno));
  }
  return ok();
}

Result<FilePtr> SystemFile::into_stdio(FileAccess access) && {
  const char* mode = access == FileAccess::kAppend    ? "ab"
                     : access == FileAccess::kReplace ? "wb"
                                                      : "rb";
  FilePtr file(::fdopen(descriptor(handle_), mode));
  if (!file) {
    return fail(system_error(errno));  // the destructor closes the descriptor
  }
  // Only after fdopen has succeeded: from here fclose closes the descriptor, and a second close by
  // the destructor would hit a number that may belong to another file.
  handle_ = kClosed;  // the stream owns it now
  return file;
}

void SystemFile::lock() {
  while (::flock(descriptor(handle_), LOCK_EX) != 0 && errno == EINTR) {
  }
}

bool SystemFile::try_lock() {
  return ::flock(descriptor(handle_), LOCK_EX | LOCK_NB) == 0;
}

std::string SystemFile::read_start(std::size_t size) {
  std::string bytes(size, '\0');
  // pread takes its own offset, so the position used by read() does not move. A 10-byte file asked
  // for 64 gives a string of 10.
  const ssize_t got = ::pread(descriptor(handle_), bytes.data(), size, 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool SystemFile::rewrite(std::string_view bytes) {
  // Emptied first, or a shorter text would leave the old tail: "7" over "12345" would read
  // "72345". pwrite starts at 0 wherever the position stands, and a short write counts as failure.
  return ::ftruncate(descriptor(handle_), 0) == 0 &&
         ::pwrite(descriptor(handle_), bytes.data(), bytes.size(), 0) ==
             static_cast<ssize_t>(bytes.size());
}

Result<void> rename_over(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return fail(system_error(errno));
  }
  return ok();
}

bool is_link(const fs::path& path) {
  struct stat facts {};
  // lstat describes the name itself; stat would follow the link and never report one.
  return ::lstat(path.c_str(), &facts) == 0 && S_ISLNK(facts.st_mode);
}

std::optional<FileStamp> file_stamp(const fs::path& path) {
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) {
    return std::nullopt;
  }
  return FileStamp{
      static_cast<std::uint64_t>(facts.st_dev), static_cast<std::uint64_t>(facts.st_ino),
      static_cast<std::uint64_t>(facts.st_size),
      facts.st_mtim.tv_sec * 1'000'000'000LL + facts.st_mtim.tv_nsec, S_ISREG(facts.st_mode)};
}

std::uint64_t this_process_id() {
  return static_cast<std::uint64_t>(::getpid());
}

Result<FolderWalk> FolderWalk::start(const fs::path& root) {
  // No O_NOFOLLOW here, unlike kFolderFlags: a link is accepted at the root and refused at each
  // name below it.
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return fail(system_error(errno));
  }
  return FolderWalk(root, fd);
}

Result<void> FolderWalk::enter(const fs::path& name) {
  walked_ /= name;
  // Lookups start from the held descriptor, not from the path, so renaming a folder above does not
  // divert the walk. `walked_` serves only the link check and the refusal's words.
  const int current = descriptor(held_.back());
  int next = ::openat(current, name.c_str(), kFolderFlags);
  if (next < 0 && errno == ENOENT) {
    // EEXIST means that someone else made the name after the first openat. That is accepted,
    // because the second openat applies the same folder and link checks to whatever is there.
    if (::mkdirat(current, name.c_str(), 0777) != 0 && errno != EEXIST) {
      return fail(system_error(errno));
    }
    next = ::openat(current, name.c_str(), kFolderFlags);
  }
  if (next < 0) {
    const int error = errno;
    // The name is checked whatever the error was, since a link opened with O_DIRECTORY and
    // O_NOFOLLOW may give ENOTDIR instead of ELOOP.
    return fail(is_link(walked_) ? link_refusal(walked_) : system_error(error));
  }
  // The new folder is held by its descriptor: the one above it is no longer needed.
  ::close(current);
  // Replaced, not appended: `held_` keeps a single descriptor here, however deep the walk goes.
  held_.back() = next;
  return ok();
}

FolderWalk::FolderWalk(FolderWalk&& other) noexcept
    : walked_(std::move(other.walked_)), held_(std::move(other.held_)) {
  // Leaves the source with nothing to close, so each descriptor is closed by one walk only.
  other.held_.clear();
}

FolderWalk::~FolderWalk() {
  for (auto handle : held_) {
    ::close(descriptor(handle));
  }
}

Result<void> remove_all_no_follow(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);  // never descends into a link: the link itself goes
  if (error) {
    return fail(system_error(error.value()));
  }
  return ok();
}

}  // namespace hm
