// Paths as text on Linux: a file name is bytes, and the launcher's UTF-8 is taken as it is.
#include "base/path_text.hpp"

namespace hm {

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  return path.native();
}

}  // namespace hm
