// A real failure of state.json's save and of nothing else: a record the size of a downloaded
// client's (some 20,000 verified files), and a FileSizeLimit of kFileCap below it, so that only
// the record's save runs out of room while reads and smaller files go on.
#pragma once

#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/config.hpp"
#include "support/file_size_limit.hpp"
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

}  // namespace hm::test
