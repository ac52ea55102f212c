// The system's Vulkan loader, loaded by name: libvulkan.so.1 (vulkan_loader_posix.cpp) or
// vulkan-1.dll (vulkan_loader_windows.cpp). Called by the probe only.
#pragma once

#define VK_NO_PROTOTYPES
#include <vulkan/vulkan_core.h>

namespace hm {

// The loader's vkGetInstanceProcAddr; nullptr when there is no loader. The loader stays loaded
// for the rest of the run (see probe_vulkan_13_device).
PFN_vkGetInstanceProcAddr load_vulkan_loader();

}  // namespace hm
