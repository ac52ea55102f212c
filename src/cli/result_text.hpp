// What hollowmere-cli prints for a command's result. Scripts get the result as one line of JSON;
// a person at a terminal gets it in the window's words: the realm line, the news, the client's
// state, or a short sentence.
#pragma once

#include <string>
#include <string_view>

#include "base/json.hpp"

namespace hm::cli {

enum class ResultStyle { kJson, kPerson };

// JSON when asked for with --json or when stdout is not a terminal (a pipe or a file), so that
// scripts read the same bytes whoever runs them.
ResultStyle result_style(bool json_requested, bool stdout_is_terminal);

// A command's answer with the arguments it was called with (some sentences depend on them).
struct Answer {
  std::string_view command;
  const Json& args;
  const Json& result;
};

// An argument of the call; null when it was not given.
Json argument(const Json& args, std::string_view name);

// The text for stdout, ending in a line break. `site_origin` leads the site addresses shown.
std::string result_output(ResultStyle style, const Answer& answer, std::string_view site_origin);

}  // namespace hm::cli
