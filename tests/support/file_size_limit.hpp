// FileSizeLimit: a disk that fills up, without a mount or root. While it lives no file of this
// process grows past `bytes`: the write that would fails with EFBIG, on the same path a full
// disk's ENOSPC takes (SIGXFSZ is ignored meanwhile, so the write fails instead of killing the
// process). Smaller writes, the small state files among them, go on. Process-wide: ctest runs
// each test in its own process.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace hm::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  struct sigaction signal_before_ {};
};

}  // namespace hm::test
