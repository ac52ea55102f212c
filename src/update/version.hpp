// Launcher versions as dotted numbers ("0.5.10" is newer than "0.5.9"). Pure, any thread.
#pragma once

#include <compare>
#include <string_view>

#include "base/result.hpp"

namespace hm {

// How `candidate` compares with `running`, number by number, a missing number counting as 0. A
// version that is not dot-separated decimal numbers is an error naming it.
Result<std::strong_ordering> compare_versions(std::string_view candidate, std::string_view running);

}  // namespace hm
