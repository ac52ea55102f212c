// The Vulkan probe through the system's loader, and its once-only answer.
#include "platform/vulkan_probe.hpp"

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/vulkan_loader.hpp"

namespace hm {

namespace {

// The instance's devices: true when there is one and the highest apiVersion is 1.3 or later.
bool has_vulkan_13_device(PFN_vkGetInstanceProcAddr resolve, VkInstance instance) {
  auto enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(
      resolve(instance, "vkEnumeratePhysicalDevices"));
  auto properties_of = reinterpret_cast<PFN_vkGetPhysicalDeviceProperties>(
      resolve(instance, "vkGetPhysicalDeviceProperties"));
  if (enumerate == nullptr || properties_of == nullptr) {
    return false;
  }
  std::uint32_t count = 0;
  if (enumerate(instance, &count, nullptr) != VK_SUCCESS || count == 0) {
    return false;
  }
  std::vector<VkPhysicalDevice> devices(count);
  if (enumerate(instance, &count, devices.data()) < 0 || count == 0) {
    return false;
  }
  std::uint32_t highest = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    VkPhysicalDeviceProperties properties{};
    properties_of(devices[i], &properties);
    highest = std::max(highest, properties.apiVersion);
  }
  return highest >= VK_MAKE_API_VERSION(0, 1, 3, 0);
}

}  // namespace

// Loads the system's Vulkan loader, creates a bare instance and asks its devices. The loader and
// the instance stay for the rest of the run (the probe runs once): destroying the instance unloads
// the drivers, whose exit handlers and one-time allocations (Mesa's software driver keeps some in
// its globals) would be left pointing into unmapped code.
bool probe_vulkan_13_device() {
  const PFN_vkGetInstanceProcAddr resolve = load_vulkan_loader();
  if (resolve == nullptr) {
    return false;
  }
  auto create = reinterpret_cast<PFN_vkCreateInstance>(resolve(nullptr, "vkCreateInstance"));
  if (create == nullptr) {
    return false;
  }
  VkInstanceCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  VkInstance instance = VK_NULL_HANDLE;
  if (create(&info, nullptr, &instance) != VK_SUCCESS || instance == VK_NULL_HANDLE) {
    return false;
  }
  return has_vulkan_13_device(resolve, instance);
}

bool ProbeAnswer::get() {
  // Whatever the wait gave, it is decided inside the once: later callers never wait again.
  std::call_once(once_, [this] {
    auto promise = std::make_shared<std::promise<bool>>();
    auto answer = promise->get_future();
    // Detached: a driver that hangs keeps only this thread, never the caller.
    std::thread([promise, probe = probe_] { promise->set_value(probe()); }).detach();
    answer_ = wait_(answer) == std::future_status::ready && answer.get();
  });
  return answer_;
}

ProbeAnswer::Wait wait_at_most(std::chrono::steady_clock::duration limit) {
  return [limit](auto& answer) { return answer.wait_for(limit); };
}

}  // namespace hm
