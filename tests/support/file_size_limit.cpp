// Lowers and restores the soft RLIMIT_FSIZE; an unprivileged process may raise it back.
#include "support/file_size_limit.hpp"

#include <gtest/gtest.h>

namespace hm::test {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  EXPECT_EQ(::sigaction(SIGXFSZ, &ignore, &signal_before_), 0);
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before_), 0);
  rlimit lowered = before_;
  lowered.rlim_cur = static_cast<rlim_t>(bytes);
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &before_);
  ::sigaction(SIGXFSZ, &signal_before_, nullptr);
}

}  // namespace hm::test
