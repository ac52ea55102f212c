// The terminal front end's usage line and its --help text, built from the command table.
#pragma once

#include <string>

namespace hm::cli {

// One line for usage errors.
std::string usage_text();
// The usage, the conventions and every command with its arguments and summary.
std::string help_text();

}  // namespace hm::cli
