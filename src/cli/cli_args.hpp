// The terminal front end's command line: `hollowmere-cli [--json] COMMAND [name=value ...]`,
// checked against the command table. Main thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "commands/commands.hpp"

namespace hm::cli {

struct CliCall {
  bool help = false;
  bool version = false;      // --version: print the program's name and version
  bool json_events = false;  // --json: events as JSON lines, the result as JSON, on a terminal too
  const CommandSpec* command = nullptr;
  Json args = Json::object();
};

// Arguments the terminal asks for instead of taking them from the command line.
bool is_secret_arg(std::string_view name);

// `words` are the arguments after the program name. The error is a short English sentence for
// a usage message: no command, an unknown command or argument, a malformed or repeated
// `name=value`, or a secret given on the command line.
Result<CliCall> parse_cli_args(std::span<const std::string_view> words);

// A value as the command wants it: text arguments take the word as it is (unless it is a JSON
// string), others take the word as JSON when it parses.
Json argument_value(ArgType type, std::string_view word);

}  // namespace hm::cli
