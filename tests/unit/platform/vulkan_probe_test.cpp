// The Vulkan probe against the machine's real loader: Debian's Mesa drivers (lavapipe reports
// Vulkan 1.3) give true; a driver list naming a missing file makes instance creation fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "platform/linux.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

LinuxPlatform make_platform() {
  return LinuxPlatform([](const std::string&) { return std::nullopt; });
}

TEST(VulkanProbe, FindsTheMesaSoftwareDeviceAndAnswersConcurrentCallersAlike) {
  ::unsetenv("VK_ICD_FILENAMES");
  auto platform = make_platform();
  auto other_caller = std::async(std::launch::async, [&] { return platform.vulkan_available(); });
  EXPECT_TRUE(platform.vulkan_available());
  EXPECT_TRUE(other_caller.get());
}

TEST(VulkanProbe, IsFalseWhenTheDriverListNamesAMissingFile) {
  test::TempDir temp;
  ::setenv("VK_ICD_FILENAMES", (temp.path() / "missing_icd.json").c_str(), 1);
  auto platform = make_platform();
  EXPECT_FALSE(platform.vulkan_available());
  ::unsetenv("VK_ICD_FILENAMES");
}

}  // namespace
}  // namespace hm
