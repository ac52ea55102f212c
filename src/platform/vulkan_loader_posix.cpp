// libvulkan.so.1 through dlopen: the loader Wine's DXVK needs on the host.
#include <dlfcn.h>

#include "platform/vulkan_loader.hpp"

namespace hm {

PFN_vkGetInstanceProcAddr load_vulkan_loader() {
  void* library = ::dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<PFN_vkGetInstanceProcAddr>(::dlsym(library, "vkGetInstanceProcAddr"));
}

}  // namespace hm
