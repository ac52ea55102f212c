// What hollowmere-cli prints on stderr when a command fails. Scripts get the error text as the
// command gave it, machine markers included ("PAUSED", "AUTH: …"); a person at a terminal gets
// the window's sentence: a pause is a state, not a failure, and the session marker is dropped.
#pragma once

#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "cli/result_text.hpp"

namespace hm::cli {

// The line for stderr, ending in a line break. `args` are those the command was called with.
std::string error_output(ResultStyle style, std::string_view command, const Json& args,
                         const Error& error);

}  // namespace hm::cli
