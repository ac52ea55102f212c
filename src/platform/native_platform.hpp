// The platform of the system the program is built for, as the front ends make it.
#pragma once

#ifdef _WIN32
#include "platform/windows.hpp"
namespace hm {
using NativePlatform = WindowsPlatform;
}  // namespace hm
#else
#include "platform/linux.hpp"
namespace hm {
using NativePlatform = LinuxPlatform;
}  // namespace hm
#endif
