// hollowmere-cli: the terminal front end over the command table. Runs one command, prints its
// result on stdout (in words on a terminal, as JSON with --json or into a pipe or file) and exits
// 0; 1 with the command's error text on stderr; 2 for a wrong call.
#include <future>
#include <iostream>
#include <vector>

#include "base/build_identity.hpp"
#include "cli/cli_args.hpp"
#include "cli/console.hpp"
#include "cli/error_text.hpp"
#include "cli/help.hpp"
#include "cli/interrupts.hpp"
#include "cli/result_text.hpp"
#include "cli/terminal_events.hpp"
#include "cli/terminal_prompt.hpp"
#include "commands/commands.hpp"
#include "core/config.hpp"
#include "platform/system_platform.hpp"

namespace {

constexpr int kCommandFailed = 1;
constexpr int kUsageError = 2;

// Returns the exit code as well as printing, so that main can end with `return usage_error(...)`
// at each place a wrong call is found.
int usage_error(const std::string& why) {
  std::cerr << "hollowmere-cli: " << why << '\n' << hm::cli::usage_text();
  return kUsageError;
}

// Asks for every secret argument the command takes (the password of login).
bool ask_secrets(hm::cli::CliCall& call) {
  for (const auto& arg : call.command->args) {
    if (!hm::cli::is_secret_arg(arg.name)) {
      continue;
    }
    auto secret = hm::cli::ask_password();
    if (!secret) {
      return false;
    }
    call.args[std::string(arg.name)] = std::move(*secret);
  }
  return true;
}

hm::cli::EventOutput event_output(bool json_events, const hm::cli::ConsoleFacts& console) {
  // Tested first, so JSON events are written even when stderr is a pipe or a file; the other forms
  // need a terminal there.
  if (json_events) {
    return hm::cli::EventOutput::kJsonLines;
  }
  if (!console.stderr_is_terminal) {
    return hm::cli::EventOutput::kNone;
  }
  return console.stderr_has_escapes ? hm::cli::EventOutput::kProgressLine
                                    : hm::cli::EventOutput::kPlainLine;
}

}  // namespace

int main(int argc, char** argv) {
  const hm::cli::ConsoleFacts console = hm::cli::prepare_process();
  const std::vector<std::string> typed = hm::cli::command_line_words(argc, argv);
  // These are views into `typed`, which has to stay alive and unchanged for as long as they are
  // used.
  const std::vector<std::string_view> words(typed.begin(), typed.end());
  auto call = hm::cli::parse_cli_args(words);
  if (!call) {
    return usage_error(call.error().text);
  }
  if (call->help) {
    std::cout << hm::cli::help_text();
    return 0;
  }
  if (call->version) {
    std::cout << "hollowmere-cli " << hm::build::kVersion << '\n';
    return 0;
  }
  const hm::Json given_args = call->args;  // as typed: the password is asked for below
  if (!ask_secrets(*call)) {
    return usage_error("no password given");
  }
  // The check comes after the password question, so it sees the complete arguments, and before the
  // platform and the configuration are set up, so a wrong call ends without loading them.
  if (auto checked = hm::check_call(call->command->name, call->args); !checked) {
    return usage_error(checked.error().text);
  }

  const auto platform = hm::make_system_platform(hm::cli::ask_folder);
  hm::AppState state(hm::load_config(*platform));
  hm::RealmConfig realm = hm::realm_config_from_environment();
  const hm::cli::ResultStyle style =
      hm::cli::result_style(call->json_events, console.stdout_is_terminal);
  // Progress depends on stderr and the result's style on stdout, so with stdout sent to a file the
  // progress can still show on the terminal.
  hm::cli::TerminalEvents events(event_output(call->json_events, console), console.columns);
  hm::Context context{state, *platform, realm, events, hm::Tunables{}};

  hm::Result<hm::Json> result;
  {
    // The order of these locals matters. The watcher starts before the pool and, as locals are
    // destroyed in reverse, stops after it, so Ctrl-C is handled for the pool's whole life.
    // `state` is declared outside the block and so outlives them both.
    hm::cli::InterruptWatcher interrupts(state.jobs);
    hm::TaskPool pool;
    std::promise<hm::Result<hm::Json>> answered;
    hm::dispatch_async(
        context, pool, call->command->name, std::move(call->args),
        [&answered](hm::Result<hm::Json> reply) { answered.set_value(std::move(reply)); });
    // Blocks until the callback delivers the reply, which makes the asynchronous dispatch one
    // plain step for main.
    result = answered.get_future().get();
  }
  events.finish();
  if (!result) {
    // A wrong call that shows only when the command runs still ends with the usage line and 2, not
    // with 1.
    if (result.error().code == hm::ErrorCode::kUsage) {
      return usage_error(result.error().text);
    }
    // `given_args` is used because `call->args` was moved away at the dispatch. It was copied
    // before ask_secrets, so a password entered at the prompt is not in it.
    std::cerr << hm::cli::error_output(style, call->command->name, given_args, result.error());
    return kCommandFailed;
  }
  std::cout << hm::cli::result_output(style, {call->command->name, given_args, *result},
                                      realm.site_origin);
  return 0;
}
