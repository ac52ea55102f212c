// The atomic writer's file modes, also while other threads of the process create files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/atomic_write.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

unsigned mode_of(const fs::path& path) {
  struct stat facts {};
  EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
  return facts.st_mode & 07777;
}

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = ::umask(022); }
  void TearDown() override { ::umask(previous_); }

  test::TempDir temp_;
  mode_t previous_ = 0;
};

TEST_F(AtomicWrite, TheUmaskAppliesUnlessAnExactModeIsAsked) {
  ASSERT_TRUE(write_file_atomically(temp_.path() / "plain", "x"));
  EXPECT_EQ(mode_of(temp_.path() / "plain"), 0644U);
  ASSERT_TRUE(write_file_atomically(temp_.path() / "secret", "x", 0600));
  EXPECT_EQ(mode_of(temp_.path() / "secret"), 0600U);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp_.path()), fs::directory_iterator{}), 2)
      << "no temporary file is left behind";
}

// Transfer threads create ".part" files while settings and state are saved: none of theirs may
// come out world-writable because a writer changed the process's umask for a moment.
TEST_F(AtomicWrite, OtherThreadsFilesKeepTheUmaskWhileWritesRun) {
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      ASSERT_TRUE(write_file_atomically(temp_.path() / "state.json", std::to_string(i)));
    }
    writing = false;
  });
  int created = 0;
  while (writing) {
    const fs::path part = temp_.path() / ("file" + std::to_string(created++) + ".part");
    std::ofstream{part};
    ASSERT_EQ(mode_of(part) & 0022, 0U) << part;
  }
  writer.join();
}

}  // namespace
}  // namespace hm
