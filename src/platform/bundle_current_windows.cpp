// `current` on Windows: a text file of one line, the version folder's name, replaced by the file
// current.new renamed over it in one step (MoveFileExW, written through), the contract the
// installer and its starter keep too.
#include "base/path_text.hpp"
#include "base/read_file.hpp"
#include "base/system_files.hpp"
#include "platform/bundle_current.hpp"
#include "platform/bundle_layout.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

// The most a marker holds: a version's name and its line end.
constexpr std::uint64_t kMarkerLimit = 64;

}  // namespace

bool is_current_of_a_bundle(const fs::path& current) {
  std::error_code error;
  return fs::is_regular_file(current, error) && !is_link(current);
}

std::optional<std::string> version_named_by_current(const fs::path& current) {
  if (is_link(current)) {
    return std::nullopt;
  }
  auto text = read_whole_file(current, kMarkerLimit);
  if (!text) {
    return std::nullopt;
  }
  // One line, its end optional ("0.6.0", "0.6.0\n" or "0.6.0\r\n"), read as the starter reads it.
  if (text->ends_with('\n')) {
    text->pop_back();
  }
  if (text->ends_with('\r')) {
    text->pop_back();
  }
  return *text;
}

Result<fs::path> make_current(const BundleLayout& layout, std::string_view version) {
  const fs::path marker = layout.root / "current.new";
  auto written = [&]() -> Result<void> {
    auto file = SystemFile::open(marker, FileAccess::kReplace, AtName::kRefuseLink);
    if (!file) {
      return fail(file.error());
    }
    if (auto all = file->write_all(version); !all) {
      return all;
    }
    if (auto flushed = file->flush_to_disk(); !flushed) {
      return flushed;
    }
    return file->close();
  }();
  if (!written) {
    return fail(ErrorCode::kDisk,
                "не удалось записать " + utf8_from_path(marker) + ": " + written.error().text);
  }
  return marker;
}

}  // namespace hm
