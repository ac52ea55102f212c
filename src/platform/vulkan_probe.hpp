// The Vulkan 1.3 question behind SystemPlatform::vulkan_available: the probe of the system's
// loader, and the answer kept for the process, bounded in time because a broken driver can hang
// the probe for good. Any thread.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

namespace hm {

// How long the first caller waits for the probe; no answer by then counts as no Vulkan.
inline constexpr std::chrono::seconds kVulkanWait{5};

// Loads the system's loader (vulkan_loader.hpp), creates a bare instance and asks its devices: true
// when one offers Vulkan 1.3 or later, false on any failure. Runs the drivers' code, so it may
// never return.
bool probe_vulkan_13_device();

// The answer of `probe`, asked at most once. The first get() starts the probe on a thread of its
// own and waits for it through `wait`; callers that come meanwhile wait with it. That answer, and
// false when none came in time (a late one is dropped), is every later get()'s, at once.
class ProbeAnswer {
 public:
  // Waits for the probe's answer as long as the owner allows: ready, or timeout.
  using Wait = std::function<std::future_status(std::future<bool>& answer)>;

  ProbeAnswer(std::function<bool()> probe, Wait wait)
      : probe_(std::move(probe)), wait_(std::move(wait)) {}

  bool get();

 private:
  std::function<bool()> probe_;
  Wait wait_;
  std::once_flag once_;
  bool answer_ = false;
};

// The wait of a ProbeAnswer that gives the probe at most `limit`.
ProbeAnswer::Wait wait_at_most(std::chrono::steady_clock::duration limit);

}  // namespace hm
