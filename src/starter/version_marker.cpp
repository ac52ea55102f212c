// Reads root\current and accepts only a name that cannot lead out of root\versions.
#include "starter/version_marker.hpp"

#include <string_view>

#include "base/file_names.hpp"
#include "base/read_file.hpp"
#include "base/windows_text.hpp"

namespace hm::starter {

namespace {

// Far more than a version's name takes; a longer file is no marker.
constexpr std::uint64_t kMaxMarkerBytes = 64;

std::string_view without_line_end(std::string_view line) {
  if (line.ends_with('\n')) {
    line.remove_suffix(1);
  }
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

Result<std::string> read_version_marker(const std::filesystem::path& marker) {
  const std::string where = narrow(marker.native());
  auto bytes = read_whole_file(marker, kMaxMarkerBytes);
  if (!bytes) {
    return fail(ErrorCode::kDisk,
                "Не удалось прочитать " + where +
                    ", где записана текущая версия лаунчера: " + bytes.error().text + ".");
  }
  const std::string_view name = without_line_end(*bytes);
  if (!is_version_folder_name(name)) {
    return fail(ErrorCode::kDisk,
                "Файл " + where + " повреждён: в нём нет имени текущей версии лаунчера.");
  }
  return std::string(name);
}

}  // namespace hm::starter
