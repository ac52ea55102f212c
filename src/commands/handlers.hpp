// The handlers behind the command table, one per command, each defined in the module that owns
// the behaviour. Arguments have been checked against the table before a handler runs.
#pragma once

#include "base/json.hpp"
#include "base/result.hpp"
#include "core/context.hpp"

namespace hm::handlers {

// the job slot
Result<Json> pause(Context& context, const Json& args);
// site
Result<Json> login(Context& context, const Json& args);
Result<Json> logout(Context& context, const Json& args);
Result<Json> check_session(Context& context, const Json& args);
Result<Json> realm(Context& context, const Json& args);
Result<Json> news(Context& context, const Json& args);
Result<Json> open_site(Context& context, const Json& args);
Result<Json> open_url(Context& context, const Json& args);
// client
Result<Json> status(Context& context, const Json& args);
Result<Json> pick_dir(Context& context, const Json& args);
Result<Json> set_own_client(Context& context, const Json& args);
Result<Json> download(Context& context, const Json& args);
Result<Json> client_outdated(Context& context, const Json& args);
// game
Result<Json> play(Context& context, const Json& args);
// improvements
Result<Json> extras(Context& context, const Json& args);
Result<Json> set_extra(Context& context, const Json& args);
// self-update
Result<Json> self_update(Context& context, const Json& args);

// A core result as the command's answer: its value as JSON, null for a Result<void>.
template <typename T>
Result<Json> as_answer(Result<T> result) {
  return transform(std::move(result),
                   [](auto&&... value) { return Json(std::forward<decltype(value)>(value)...); });
}

// The answer of a command whose behaviour is not in this build yet.
Result<Json> not_available(std::string_view command);

}  // namespace hm::handlers
