// The services both desktop systems give the same way.
#include "platform/system_platform.hpp"

#include "base/path_text.hpp"
#include "base/system_files.hpp"
#include "platform/vulkan_probe.hpp"

namespace hm {

std::optional<std::filesystem::path> SystemPlatform::pick_folder(const std::string& title) {
  return picker_ ? picker_(title) : std::nullopt;
}

bool SystemPlatform::vulkan_available() {
  // One answer for the whole process, however many platforms and callers ask.
  static ProbeAnswer answer(probe_vulkan_13_device, wait_at_most(kVulkanWait));
  return answer.get();
}

Result<void> SystemPlatform::replace_file(const std::filesystem::path& target,
                                          const std::filesystem::path& replacement) {
  if (auto renamed = rename_over(replacement, target); !renamed) {
    return fail(ErrorCode::kDisk,
                "Не удалось заменить " + utf8_from_path(target) + ": " + renamed.error().text);
  }
  return ok();
}

void SystemPlatform::request_restart() {
  restart_requested_.store(true);
  if (on_restart_) {
    on_restart_();
  }
}

}  // namespace hm
