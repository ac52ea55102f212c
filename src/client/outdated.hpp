// The update check behind `client_outdated`: does the server's manifest stamp differ from the
// stamp of the client's last complete download? A quiet question: every failure but building
// the HTTP client answers false. Runs on the command's task thread.
#pragma once

#include "base/result.hpp"
#include "core/context.hpp"

namespace hm {

Result<bool> client_outdated(Context& context);

}  // namespace hm
