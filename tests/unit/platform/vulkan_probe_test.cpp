// The Vulkan probe against the machine's real loader (Debian's Mesa drivers: lavapipe reports
// Vulkan 1.3; a driver list naming a missing file makes instance creation fail), and the answer
// kept for the process, with a probe that stalls until the test lets it go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>

#include "platform/linux.hpp"
#include "platform/vulkan_probe.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

using namespace std::chrono_literals;

// How long a test waits for something that must happen at once before it fails loudly.
constexpr auto kDeadline = 60s;

// A probe held by the test: it counts its runs, says when the first one started, and answers
// `answer` once released.
struct HeldProbe {
  explicit HeldProbe(bool answer) : answer(answer) {}

  bool run() {
    if (runs.fetch_add(1) == 0) {
      started.set_value();
    }
    released.wait();
    return answer;
  }

  const bool answer;
  std::atomic<int> runs{0};
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
};

// A probe that never answers in time: the first caller's wait gives up, and nobody waits again,
// not even once the probe has answered after all.
TEST(VulkanProbe, NoAnswerInTimeIsTheAnswerForTheRestOfTheRun) {
  auto probe = std::make_shared<HeldProbe>(true);
  auto started = probe->started.get_future();
  auto finished = std::make_shared<std::promise<void>>();
  auto done = finished->get_future();
  std::atomic<int> waits{0};
  ProbeAnswer answer(
      [probe, finished] {
        const bool result = probe->run();
        finished->set_value();
        return result;
      },
      [&waits](auto&) {
        ++waits;
        return std::future_status::timeout;
      });

  EXPECT_FALSE(answer.get());
  ASSERT_EQ(started.wait_for(kDeadline), std::future_status::ready);
  std::vector<std::future<bool>> callers;
  for (int i = 0; i < 4; ++i) {
    callers.push_back(std::async(std::launch::async, [&answer] { return answer.get(); }));
  }
  for (auto& caller : callers) {
    EXPECT_FALSE(caller.get());
  }
  probe->release.set_value();
  ASSERT_EQ(done.wait_for(kDeadline), std::future_status::ready);
  EXPECT_FALSE(answer.get()) << "a late answer is dropped";
  EXPECT_EQ(waits.load(), 1);
  EXPECT_EQ(probe->runs.load(), 1);
}

TEST(VulkanProbe, CallersThatComeWhileTheProbeRunsWaitForItsAnswer) {
  auto probe = std::make_shared<HeldProbe>(true);
  auto started = probe->started.get_future();
  ProbeAnswer answer([probe] { return probe->run(); }, wait_at_most(kDeadline));

  auto first = std::async(std::launch::async, [&answer] { return answer.get(); });
  ASSERT_EQ(started.wait_for(kDeadline), std::future_status::ready);
  auto second = std::async(std::launch::async, [&answer] { return answer.get(); });
  probe->release.set_value();

  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  EXPECT_TRUE(answer.get());
  EXPECT_EQ(probe->runs.load(), 1);
}

TEST(VulkanProbe, FindsTheMesaSoftwareDeviceAndNoDeviceWithAMissingDriver) {
  ::unsetenv("VK_ICD_FILENAMES");
  EXPECT_TRUE(probe_vulkan_13_device());
  test::TempDir temp;
  ::setenv("VK_ICD_FILENAMES", (temp.path() / "missing_icd.json").c_str(), 1);
  EXPECT_FALSE(probe_vulkan_13_device());
  ::unsetenv("VK_ICD_FILENAMES");
}

// The platform asks once per process: a second platform, made after the drivers changed, gets
// the first one's answer.
TEST(VulkanProbe, EveryPlatformOfTheProcessSharesOneAnswer) {
  ::unsetenv("VK_ICD_FILENAMES");
  LinuxPlatform first([](const std::string&) { return std::nullopt; });
  ASSERT_TRUE(first.vulkan_available());
  test::TempDir temp;
  ::setenv("VK_ICD_FILENAMES", (temp.path() / "missing_icd.json").c_str(), 1);
  LinuxPlatform second([](const std::string&) { return std::nullopt; });
  EXPECT_TRUE(second.vulkan_available());
  ::unsetenv("VK_ICD_FILENAMES");
}

}  // namespace
}  // namespace hm
