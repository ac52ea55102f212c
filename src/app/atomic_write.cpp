// Atomic whole-file replacement with POSIX calls: mkstemp, write, fsync, rename.
#include "app/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace hm {

namespace {

// Bytes go to a temporary beside the target and are flushed before the rename, so a failure on the
// way removes the temporary and leaves the target untouched.
std::string system_text(int error) {
  return std::strerror(error);
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   std::optional<unsigned> mode) {
  std::string temp = target.string() + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    return fail(system_text(errno));
  }
  // Taking errno by value keeps it from being overwritten by close or unlink.
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(system_text(error));
  };
  unsigned wanted = 0666;
  if (mode) {
    wanted = *mode;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022, 0666 becomes 0644; an explicit mode is used unmasked.
    wanted &= ~mask;
  }
  // mkstemp creates the file as 0600, so the permissions must be set here.
  if (::fchmod(fd, static_cast<mode_t>(wanted)) != 0) {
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
    // A short write advances the offset and the loop sends the rest.
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    return abandon(errno);
  }
  // From here abandon must not be used: it would close fd twice.
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return fail(system_text(error));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return fail(system_text(error));
  }
  return ok();
}

}  // namespace hm
