// The status record as a player reads it in the window: the launcher's version, who is logged
// in, the client folder, the client's state line (with the window's note or pause line under it)
// and what `download` would do with the folder now.
#pragma once

#include <string>

#include "base/json.hpp"

namespace hm::cli {

std::string status_text(const Json& status);

}  // namespace hm::cli
