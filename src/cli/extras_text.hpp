// The improvements list as the window's «Улучшения» block shows it: a check mark for each one that
// is on, its title and size, the version installed in the client folder, its one-line note, and
// how many are on.
#pragma once

#include <string>

#include "base/json.hpp"

namespace hm::cli {

// `items` is the `extras` result: a list of {id, title, note, version, size, on, installed}.
std::string extras_text(const Json& items);

}  // namespace hm::cli
