// Whole-file reading with POSIX calls, so that every failure has the system's text.
#include "base/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/system_error.hpp"

namespace hm {

Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return fail(ErrorCode::kDisk, errno_text(errno));
  }
  auto too_large = [&] {
    ::close(fd);
    return fail(ErrorCode::kDisk, "файл длиннее " + std::to_string(max_bytes) + " байт");
  };
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
      return too_large();
    }
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      int error = errno;
      ::close(fd);
      return fail(ErrorCode::kDisk, errno_text(error));
    }
    if (n == 0) {
      break;
    }
    // The file may grow while it is read, or report no size at all.
    if (static_cast<std::uint64_t>(n) > max_bytes - bytes.size()) {
      return too_large();
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace hm
