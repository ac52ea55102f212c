// The development overrides: environment variables that point a development build at a dev realm
// (HOLLOWMERE_ORIGIN, HOLLOWMERE_RAW_FILE_ORIGIN, HOLLOWMERE_CA_FILE) or stand in for what the
// window tests cannot do (HOLLOWMERE_TEST_*). Only a build configured with HOLLOWMERE_DEV_OVERRIDES
// (the dev and sanitizer presets) reads them; a player's build never looks. Any thread.
#pragma once

namespace hm {

// The variable's value in a build that reads development overrides and when it is set; nullptr
// otherwise, whatever the environment holds.
const char* dev_override(const char* name);

}  // namespace hm
