// An undeletable file on Linux: the immutable flag (root only), else a read-only folder.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "support/undeletable_file.hpp"

namespace hm::test {

namespace {

bool set_immutable(const std::filesystem::path& file, bool on) {
  int fd = ::open(file.c_str(), O_RDONLY);
  int flags = 0;
  // The current flags are read first so that the others survive the change. If the open or the
  // read fails, nothing is written and the result is false.
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return done;
}

}  // namespace

UndeletableFile::UndeletableFile(const std::filesystem::path& file) : file_(file) {
  // Root is not bound by folder permissions, so only the immutable flag stops it.
  if (::geteuid() == 0) {
    immutable_ = set_immutable(file_, true);
  } else {
    // Deleting a file needs write permission on its folder, not on the file; execute stays so the
    // file can still be reached.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    read_only_folder_ = true;
  }
}

UndeletableFile::~UndeletableFile() {
  // Must run before the folder is cleaned up, or the file could not be removed.
  if (immutable_) {
    set_immutable(file_, false);
  }
  if (read_only_folder_) {
    std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_all);
  }
}

bool UndeletableFile::works() const {
  return immutable_ || read_only_folder_;
}

}  // namespace hm::test
