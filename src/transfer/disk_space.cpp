// The free-space test and its wording.
#include "transfer/disk_space.hpp"

#include <string>

namespace hm {

std::string gigabytes_text(std::uint64_t bytes) {
  // Whole tenths, rounded up so that a real shortfall never reads as 0.0; counted in integers
  // so that no byte count can wrap around or lose precision.
  const std::uint64_t tenths = bytes / 100'000'000 + (bytes % 100'000'000 != 0 ? 1 : 0);
  // Integers are written without the locale: the window runs under the player's (GTK sets it),
  // and a Russian desktop would write "16,2" where the sentence needs "16.2".
  std::string text = std::to_string(tenths / 10);
  text += '.';
  text += static_cast<char>('0' + tenths % 10);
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
  // What the player has to free: the files and the headroom beyond what is free now.
  const std::uint64_t wanted =
      needed > UINT64_MAX - kFreeSpaceHeadroom ? UINT64_MAX : needed + kFreeSpaceHeadroom;
  return fail(ErrorCode::kDisk, "Не хватает места на диске: нужно ещё " +
                                    gigabytes_text(wanted - *free) + " ГБ, свободно " +
                                    gigabytes_text(*free) + " ГБ.");
}

}  // namespace hm
