// Case folding of the letters A to Z only, independent of the process locale.
#include "base/ascii.hpp"

#include <algorithm>

namespace hm {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace hm
