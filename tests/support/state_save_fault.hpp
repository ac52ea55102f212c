// A real failure of state.json's save and of nothing else: a record the size of a downloaded
// client's (some 20,000 verified files), and a cap on the size of every file this process writes
// (RLIMIT_FSIZE) below it. A write past the cap fails with EFBIG as a write to a full disk fails
// with ENOSPC, while reads and smaller files go on.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/config.hpp"
#include "wow/client_state.hpp"

namespace hm::test {

// Every file the tests write while the cap holds is smaller than this; the record is larger.
inline constexpr std::uint64_t kFileCap = 1 << 20;

inline void record_a_large_client(const std::filesystem::path& client) {
  ASSERT_TRUE(edit_state(client, [](LocalState& state) {
    for (int i = 0; i < 20'000; ++i) {
      state.verified["Data/file-" + std::to_string(i) + ".bin"] = {1, 0, std::string(64, 'a')};
    }
  }));
  ASSERT_GT(std::filesystem::file_size(state_path(client)), kFileCap);
}

// While it lives, no file grows past `cap`.
class FileSizeCap {
 public:
  explicit FileSizeCap(std::uint64_t cap = kFileCap) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The kernel signals a write past the cap; ignored, the write fails with EFBIG instead.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit capped{static_cast<rlim_t>(cap), saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = SIG_DFL;
};

}  // namespace hm::test
