// The rule every client-relative name from the server must pass before the launcher writes
// anywhere by it (client manifest entries and improvement files alike). Pure; any thread.
#pragma once

#include <string_view>

namespace hm {

// True when `name` is a forward-slash path that stays inside the folder it is joined to: not
// empty, no leading "/", no empty, "." or ".." component, no "\" or ":" anywhere (either
// would let a Windows path leave the folder or name a drive or stream), and no control character
// (a NUL cuts the name the system sees, so two names could reach one file).
bool safe_relative_path(std::string_view name);

}  // namespace hm
