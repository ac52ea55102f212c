// The safe client-relative name rule.
#include "base/safe_path.hpp"

#include "base/unicode.hpp"

namespace hm {

// Refuses a name if any slash-separated component is empty, "." or "..", which also rules out
// absolute names.
bool safe_relative_path(std::string_view name) {
  if (name.empty() || name.find_first_of("\\:") != std::string_view::npos ||
      has_control_character(name)) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t slash = name.find('/', start);
    std::string_view component = name.substr(start, slash - start);
    if (component.empty() || component == "." || component == "..") {
      return false;
    }
    if (slash == std::string_view::npos) {
      return true;
    }
    // For "a/" start becomes 2, the length, so the next component is empty and refused.
    start = slash + 1;
  }
}

}  // namespace hm
