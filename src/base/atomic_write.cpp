// Atomic whole-file replacement with POSIX calls: an exclusive create, write, fsync, rename.
#include "base/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "base/system_error.hpp"

namespace hm {

namespace {

Error system_error(int error) {
  return {ErrorCode::kDisk, errno_text(error)};
}

// Creates a new temporary file beside `target` with O_EXCL. The kernel applies the umask to
// `mode`, so no thread ever changes the process's umask (others may be creating files).
int create_temporary(const std::filesystem::path& target, unsigned mode, std::string& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target.native() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random());
    int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   std::optional<unsigned> mode) {
  std::string temp;
  int fd = create_temporary(target, mode.value_or(0666), temp);
  if (fd < 0) {
    return fail(system_error(errno));
  }
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(system_error(error));
  };
  // An explicit mode is exact (0600 for a file holding a secret), whatever the umask.
  if (mode && ::fchmod(fd, static_cast<mode_t>(*mode)) != 0) {
    return abandon(errno);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return abandon(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    return abandon(errno);
  }
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return fail(system_error(error));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return fail(system_error(error));
  }
  return ok();
}

}  // namespace hm
