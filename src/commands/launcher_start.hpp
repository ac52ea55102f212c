// The window's part in the self-update around its own start: it marks its version started once
// the page has loaded, and after a self-update it starts the new version and watches that first
// start (rolled back to this version when it fails). GTK thread, or the main thread at exit.
#pragma once

#include <string>
#include <vector>

#include "core/context.hpp"

namespace hm {

// Best effort: a run from a build tree or a package manager's install has nothing to mark.
void note_page_loaded(Context& context);

enum class AfterUpdate {
  kNewVersionRuns,  // this process may end
  kRestartCurrent,  // start the program `current` names (this version after a roll-back)
};

// `args` are the window's arguments after its name, given to the new version as they were.
AfterUpdate start_updated_version(Context& context, const std::vector<std::string>& args);

}  // namespace hm
