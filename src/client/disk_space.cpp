// The free-space test and its wording.
#include "client/disk_space.hpp"

#include <cstdio>

namespace hm {

std::string gigabytes_text(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e9);
  return text;
}

Result<void> check_free_space(Platform& platform, const std::filesystem::path& client_dir,
                              std::uint64_t needed) {
  if (needed == 0) {
    return ok();
  }
  auto free = platform.free_space(client_dir);
  // Written so that a huge `needed` cannot wrap around.
  if (!free || (*free >= kFreeSpaceHeadroom && *free - kFreeSpaceHeadroom >= needed)) {
    return ok();
  }
  return fail(ErrorCode::kDisk, "Не хватает места на диске: нужно ещё " + gigabytes_text(needed) +
                                    " ГБ, свободно " + gigabytes_text(*free) + " ГБ.");
}

}  // namespace hm
