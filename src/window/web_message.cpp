// The page's call messages read strictly, and the answers and events written as JSON text.
#include "window/web_message.hpp"

namespace hm::window {

namespace {

// Reads the calls a page posts as JSON and writes the answers and events that go back. When
// read_page_call refuses a text, call_id can parse the same text again for its id, so the failure
// can still be addressed to that call by answer_text. Both writers dump with this handler, which
// puts a replacement character for invalid UTF-8 where the default would throw.
constexpr auto kReplace = Json::error_handler_t::replace;

// The bridge's one word for a call it cannot read.
Result<PageCall> bad_call() {
  return fail(ErrorCode::kUsage, "Неверный вызов команды.");
}

// 7 and "a" pass; 7.5, true and null do not.
bool usable_id(const Json& id) {
  return id.is_number_integer() || id.is_number_unsigned() || id.is_string();
}

}  // namespace

Result<PageCall> read_page_call(std::string_view text) {
  auto parsed = parse_json_strict<Json>(text);
  if (!parsed || !parsed->is_object()) {
    return bad_call();
  }
  Json& call = *parsed;
  const auto id = call.find("id");
  const auto cmd = call.find("cmd");
  const auto args = call.find("args");
  // Each end test comes before its dereference. Missing args are accepted, but an args of null is
  // refused because it is not an object.
  if (id == call.end() || !usable_id(*id) || cmd == call.end() || !cmd->is_string() ||
      (args != call.end() && !args->is_object())) {
    return bad_call();
  }
  return PageCall{*id, cmd->get<std::string>(),
                  args != call.end() ? std::move(*args) : Json::object()};
}

Json call_id(std::string_view text) {
  auto parsed = parse_json_strict<Json>(text);
  if (!parsed || !parsed->is_object()) {
    return nullptr;
  }
  const auto id = parsed->find("id");
  return id != parsed->end() && usable_id(*id) ? *id : Json(nullptr);
}

Json answer_envelope(const Result<Json>& result) {
  if (result) {
    return Json{{"ok", true}, {"value", *result}};
  }
  return Json{
      {"ok", false}, {"error", result.error().text}, {"code", code_name(result.error().code)}};
}

std::string answer_text(const Json& id, const Result<Json>& result) {
  Json answer{{"id", id}};
  // Merged beside the id, since the envelope has no id of its own.
  answer.update(answer_envelope(result));
  return answer.dump(-1, ' ', false, kReplace);
}

std::string event_text(std::string_view name, const Json& payload) {
  return Json{{"event", name}, {"payload", payload}}.dump(-1, ' ', false, kReplace);
}

}  // namespace hm::window
