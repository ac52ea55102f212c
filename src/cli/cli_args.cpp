// Parsing the command line into a command of the table and its argument object.
#include "cli/cli_args.hpp"

#include <algorithm>

namespace hm::cli {

namespace {

// The pointer refers into the command's own argument list, so it is good only as long as that list
// is; null means the command has no such argument.
const ArgSpec* find_arg(const CommandSpec& command, std::string_view name) {
  auto found = std::ranges::find(command.args, name, &ArgSpec::name);
  return found == command.args.end() ? nullptr : &*found;
}

}  // namespace

bool is_secret_arg(std::string_view name) {
  return name == "password";
}

// Parsing doesn't fail here: a word that isn't JSON goes on as text even for a non-text argument.
// For a text argument, 123 stays the text "123", while "123" typed with its JSON quotes loses
// them.
Json argument_value(ArgType type, std::string_view word) {
  auto parsed = parse_json_strict(word);
  if (!parsed) {
    return Json(std::string(word));
  }
  if (type == ArgType::kString && !parsed->is_string()) {
    return Json(std::string(word));
  }
  return *parsed;
}

Result<CliCall> parse_cli_args(std::span<const std::string_view> words) {
  CliCall call;
  for (std::string_view word : words) {
    // Options count anywhere among the words, before or after the command. Finding --help doesn't
    // end the loop, so a bad word later on still makes the whole call an error.
    if (word == "--help" || word == "-h") {
      call.help = true;
    } else if (word == "--version") {
      call.version = true;
    } else if (word == "--json") {
      call.json_events = true;
    } else if (word.starts_with("-")) {
      return fail(ErrorCode::kUsage, "unknown option " + std::string(word));
    } else if (call.command == nullptr) {
      call.command = find_command(word);
      if (call.command == nullptr) {
        return fail(ErrorCode::kUsage, "unknown command " + std::string(word));
      }
    } else {
      auto equals = word.find('=');
      // The first "=" divides the word, so a value may hold further ones: a=b=c gives name "a" and
      // value "b=c". An empty value is accepted, an empty name isn't.
      if (equals == std::string_view::npos || equals == 0) {
        return fail(ErrorCode::kUsage, "arguments are name=value, not " + std::string(word));
      }
      std::string_view name = word.substr(0, equals);
      const ArgSpec* arg = find_arg(*call.command, name);
      if (arg == nullptr) {
        return fail(ErrorCode::kUsage,
                    std::string(call.command->name) + " takes no argument " + std::string(name));
      }
      // Tested before the value is stored or parsed, and the message names only the argument, so
      // the secret itself isn't echoed.
      if (is_secret_arg(name)) {
        return fail(
            ErrorCode::kUsage,
            "the " + std::string(name) + " is never taken from the command line; it is asked for");
      }
      if (call.args.contains(name)) {
        return fail(ErrorCode::kUsage, "argument " + std::string(name) + " is given twice");
      }
      call.args[std::string(name)] = argument_value(arg->type, word.substr(equals + 1));
    }
  }
  // After a successful parse without help or version, `command` is therefore non-null; main relies
  // on this when it dereferences it.
  if (!call.help && !call.version && call.command == nullptr) {
    return fail(ErrorCode::kUsage, "no command given");
  }
  return call;
}

}  // namespace hm::cli
