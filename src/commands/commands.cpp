// The command table and its dispatch.
#include "commands/commands.hpp"

#include <array>
#include <exception>

#include "commands/handlers.hpp"

namespace hm {

namespace {

using enum CommandKind;
using enum WhileBusy;

// Holds the command table and the path of a call through it: the name is looked up, the arguments
// are checked against the command's specs, and the handler runs behind a busy check and an
// exception barrier. Both the direct and the asynchronous entry share these steps and differ only
// in the thread and in how the answer returns.
constexpr std::array<ArgSpec, 0> kNoArgs{};
constexpr std::array kLoginArgs{ArgSpec{"username", ArgType::kString},
                                ArgSpec{"password", ArgType::kString}};
constexpr std::array kEnabledArg{ArgSpec{"enabled", ArgType::kBoolean}};
constexpr std::array kSetExtraArgs{ArgSpec{"id", ArgType::kString},
                                   ArgSpec{"on", ArgType::kBoolean}};
constexpr std::array kPathArg{ArgSpec{"path", ArgType::kString}};
constexpr std::array kUrlArg{ArgSpec{"url", ArgType::kString}};

// Each row views its argument array through a span and copies nothing, so those arrays must live
// as long as the table; here both have static storage.
const std::array kTable{
    CommandSpec{"status", kNoArgs, kSync, kAllowed, handlers::status,
                "who is logged in, the client folder and its condition"},
    CommandSpec{"login", kLoginArgs, kAsync, kAllowed, handlers::login,
                "log in with the site account"},
    CommandSpec{"logout", kNoArgs, kSync, kAllowed, handlers::logout, "forget the session token"},
    CommandSpec{"check_session", kNoArgs, kAsync, kAllowed, handlers::check_session,
                "ask the site whether the session is still valid"},
    CommandSpec{"download", kNoArgs, kAsync, kAllowed, handlers::download,
                "download, verify or update the client"},
    CommandSpec{"pause", kNoArgs, kSync, kAllowed, handlers::pause,
                "ask the running download to stop"},
    CommandSpec{"play", kNoArgs, kAsync, kAllowed, handlers::play,
                "start the game pointed at the realm"},
    CommandSpec{"pick_dir", kNoArgs, kAsync, kRefused, handlers::pick_dir,
                "choose the client folder"},
    CommandSpec{"set_own_client", kEnabledArg, kSync, kRefused, handlers::set_own_client,
                "use your own client instead of the downloaded one"},
    CommandSpec{"client_outdated", kNoArgs, kAsync, kAllowed, handlers::client_outdated,
                "whether the site has a newer client"},
    CommandSpec{"extras", kNoArgs, kAsync, kAllowed, handlers::extras,
                "list the published improvements"},
    CommandSpec{"set_extra", kSetExtraArgs, kAsync, kRefused, handlers::set_extra,
                "switch an improvement on or off"},
    CommandSpec{"realm", kNoArgs, kAsync, kAllowed, handlers::realm, "the realm's status"},
    CommandSpec{"news", kNoArgs, kAsync, kAllowed, handlers::news, "the site's news"},
    CommandSpec{"open_site", kPathArg, kSync, kAllowed, handlers::open_site,
                "open a page of the site in the browser"},
    CommandSpec{"open_url", kUrlArg, kSync, kAllowed, handlers::open_url,
                "open an allowed link in the browser"},
    CommandSpec{"self_update", kNoArgs, kAsync, kAllowed, handlers::self_update,
                "install a newer signed launcher build"},
};

// Whatever is not kString is treated as boolean, here and in type_word; a new ArgType needs both
// changed.
bool has_type(const Json& value, ArgType type) {
  return type == ArgType::kString ? value.is_string() : value.is_boolean();
}

std::string_view type_word(ArgType type) {
  return type == ArgType::kString ? "строкой" : "логическим значением";
}

Result<Json> run_guarded(const CommandSpec& command, Context& context, const Json& args) {
  // Asked when the command is about to run, not when it was queued: an async command posted while
  // idle is still refused if a job has taken the slot before its turn.
  if (command.while_busy == WhileBusy::kRefused && context.state.jobs.busy()) {
    return fail(ErrorCode::kBusy, std::string(kPauseFirst));
  }
  // Async commands run inside a pool task, where an escaping exception would skip the reply;
  // turning it into an error keeps the caller answered. The second handler catches thrown values
  // that carry no text.
  try {
    return command.handler(context, args);
  } catch (const std::exception& error) {
    return fail(ErrorCode::kInternal,
                "Внутренняя ошибка команды " + std::string(command.name) + ": " + error.what());
  } catch (...) {
    return fail(ErrorCode::kInternal,
                "Внутренняя ошибка команды " + std::string(command.name) + ".");
  }
}

}  // namespace

std::span<const CommandSpec> command_table() {
  return kTable;
}

// The pointer leads into the static table, so it stays valid after the call returns and may be
// carried to another thread. An unknown name gives null.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& command : kTable) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

Result<const CommandSpec*> check_call(std::string_view name, const Json& args) {
  const CommandSpec* command = find_command(name);
  if (command == nullptr) {
    return fail(ErrorCode::kUsage, "Неизвестная команда «" + std::string(name) + "».");
  }
  // Null stands in for an empty object only when the command takes no arguments; for "login" it is
  // refused like a list or a number.
  if (!args.is_object() && !(args.is_null() && command->args.empty())) {
    return fail(ErrorCode::kUsage,
                "Аргументы команды «" + std::string(name) + "» должны быть объектом JSON.");
  }
  // Only listed arguments are looked at, so extra members pass unnoticed. For "set_own_client",
  // {"enabled": 1} fails because a number is not a boolean; handlers can therefore read their
  // listed arguments without testing presence or type again.
  for (const auto& arg : command->args) {
    auto it = args.find(arg.name);
    if (it == args.end()) {
      return fail(ErrorCode::kUsage, "Команде «" + std::string(name) + "» не передан аргумент «" +
                                         std::string(arg.name) + "».");
    }
    if (!has_type(*it, arg.type)) {
      return fail(ErrorCode::kUsage, "Аргумент «" + std::string(arg.name) + "» команды «" +
                                         std::string(name) + "» должен быть " +
                                         std::string(type_word(arg.type)) + ".");
    }
  }
  return command;
}

// A failed check passes straight through as the result, and the handler is never reached.
Result<Json> dispatch(Context& context, std::string_view name, const Json& args) {
  return and_then(check_call(name, args),
                  [&](const CommandSpec* command) { return run_guarded(*command, context, args); });
}

void dispatch_async(Context& context, TaskPool& pool, std::string_view name, Json args,
                    Reply reply) {
  auto command = check_call(name, args);
  if (!command) {
    reply(forward(std::move(command)));
    return;
  }
  const CommandSpec* spec = *command;
  if (spec->kind == CommandKind::kSync) {
    reply(run_guarded(*spec, context, args));
    return;
  }
  // The task owns the arguments and the reply, since this call returns before it runs. The context
  // is only referenced and must outlive every posted task; the spec pointer refers to the static
  // table.
  pool.post([spec, &context, args = std::move(args), reply = std::move(reply)] {
    reply(run_guarded(*spec, context, args));
  });
}

namespace handlers {

// Being kSync, it does not queue behind work already in the pool. It answers null after requesting
// the cancel, without telling whether a job was running.
Result<Json> pause(Context& context, const Json& /*args*/) {
  context.state.jobs.cancel();
  return Json(nullptr);
}

// It takes a name instead of a context and arguments, so it cannot stand in the table itself; a
// handler calls it and returns its error.
Result<Json> not_available(std::string_view command) {
  return fail(ErrorCode::kUnavailable,
              "Команда «" + std::string(command) + "» пока недоступна в этой сборке.");
}

}  // namespace handlers

}  // namespace hm
