// Whole-file reading with the system's own calls, so that every failure has the system's text.
#include "base/read_file.hpp"

#include "base/system_files.hpp"

namespace hm {

Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  auto file = SystemFile::open(path, FileAccess::kRead, AtName::kFollow);
  if (!file) {
    return fail(file.error());
  }
  auto too_large = [&] {
    return fail(ErrorCode::kDisk, "файл длиннее " + std::to_string(max_bytes) + " байт");
  };
  std::string bytes;
  if (auto size = file->size(); size && *size > 0) {
    if (*size > max_bytes) {
      return too_large();
    }
    bytes.reserve(static_cast<std::size_t>(*size));
  }
  char buffer[1 << 16];
  while (true) {
    auto got = file->read(buffer, sizeof buffer);
    if (!got) {
      return fail(got.error());
    }
    if (*got == 0) {
      break;
    }
    // The file may grow while it is read, or report no size at all.
    if (*got > max_bytes - bytes.size()) {
      return too_large();
    }
    bytes.append(buffer, *got);
  }
  return bytes;
}

}  // namespace hm
