// The terminal's first Ctrl-C: the running job is asked to stop and the player reads, in Russian,
// that it pauses and that a second Ctrl-C quits.
#include "cli/interrupts.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace hm {
namespace {

// stderr goes into a pipe while it lives.
class CapturedStderr {
 public:
  CapturedStderr() : saved_(::dup(STDERR_FILENO)) {
    EXPECT_EQ(::pipe(pipe_), 0);
    ::dup2(pipe_[1], STDERR_FILENO);
  }
  ~CapturedStderr() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // What was written, once something arrives within the deadline.
  std::string next_write() {
    pollfd ready{pipe_[0], POLLIN, 0};
    if (::poll(&ready, 1, 10'000) != 1) {
      return "nothing within 10 s";
    }
    char buffer[512];
    const ssize_t got = ::read(pipe_[0], buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
  }

 private:
  int saved_;
  int pipe_[2] = {-1, -1};
};

TEST(InterruptWatcher, TheFirstCtrlCPausesAndSaysSoInRussian) {
  JobSlot jobs;
  auto download = jobs.claim(JobKind::kDownload);
  CapturedStderr stderr_text;
  cli::InterruptWatcher watcher(jobs);
  ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
  EXPECT_EQ(stderr_text.next_write(),
            "\nСтавлю на паузу… Нажмите Ctrl-C ещё раз, чтобы выйти сразу.\n");
  EXPECT_TRUE(jobs.cancel_requested());
}

}  // namespace
}  // namespace hm
