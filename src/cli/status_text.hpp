// The status record as a player reads it in the window: the launcher's version, who is logged
// in, the client folder, the client's state line from the window's rows (with what the window
// shows under it: the folder's note, the pause, the warning about someone else's client) and
// what `download` would do with the folder now.
#pragma once

#include <string>

#include "base/json.hpp"

namespace hm::cli {

std::string status_text(const Json& status);

}  // namespace hm::cli
