// The command table: the 17 named commands the page (and the terminal) may call, their argument
// types and kinds, and dispatch. Each name appears here once; front ends and tests use this
// table only. Sync commands run on the caller's thread; async ones on the task pool.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "core/context.hpp"
#include "core/tasks.hpp"

namespace hm {

enum class ArgType { kString, kBoolean };
enum class CommandKind { kSync, kAsync };
// Whether the command may run while a job (download, install, self-update) holds the slot; a
// refused one answers «Сначала поставьте загрузку на паузу.» (busy) without running.
enum class WhileBusy { kAllowed, kRefused };

struct ArgSpec {
  std::string_view name;
  ArgType type;
};

using Handler = Result<Json> (*)(Context& context, const Json& args);

struct CommandSpec {
  std::string_view name;
  std::span<const ArgSpec> args;
  CommandKind kind;
  WhileBusy while_busy;
  Handler handler;
  std::string_view summary;  // one line for --help
};

std::span<const CommandSpec> command_table();
const CommandSpec* find_command(std::string_view name);

// Checks the name and the argument object; the error (usage) is the shell's own text.
Result<const CommandSpec*> check_call(std::string_view name, const Json& args);

// Checks the call and runs the handler on this thread, whatever its kind. An exception that
// escapes a handler becomes an error text; it never crosses this boundary.
Result<Json> dispatch(Context& context, std::string_view name, const Json& args);

using Reply = std::function<void(Result<Json>)>;
// Sync commands run here and reply before returning; async ones run on `pool` and reply from
// its thread. A call that fails the check replies at once.
void dispatch_async(Context& context, TaskPool& pool, std::string_view name, Json args,
                    Reply reply);

}  // namespace hm
