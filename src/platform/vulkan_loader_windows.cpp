// vulkan-1.dll by name, as the graphics drivers install it into the system folder. Only the
// system folder is searched: a DLL of that name in the working folder (the client folder) or
// beside the program is never loaded.
#include <windows.h>

#include "platform/vulkan_loader.hpp"

namespace hm {

PFN_vkGetInstanceProcAddr load_vulkan_loader() {
  HMODULE library = ::LoadLibraryExW(L"vulkan-1.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<PFN_vkGetInstanceProcAddr>(
      reinterpret_cast<void*>(::GetProcAddress(library, "vkGetInstanceProcAddr")));
}

}  // namespace hm
