// The login patch archive carried inside the launcher. Its bytes are produced at build time from
// the game's stock login script (a configure-time path) and our additions; a build made without
// that script carries no archive, and the launcher then never places a login patch.
#pragma once

#include <string_view>

namespace hm {

// The archive's bytes; empty when this build carries none.
std::string_view embedded_login_patch();

}  // namespace hm
