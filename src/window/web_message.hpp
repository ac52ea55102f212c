// The messages between the page and a window that talks to it by posting JSON (WebView2's
// chrome.webview): the page's calls, the answers and the pushed events. Plain JSON rules, no
// web view; any thread may call them. ui/bridge.js is the page's side of the same shapes:
//   page → window   {"id": 7, "cmd": "login", "args": {...}}
//   window → page   {"id": 7, "ok": true, "value": ...}
//                   {"id": 7, "ok": false, "error": "<the player's text>", "code": "auth"}
//                   {"event": "progress", "payload": {...}}
#pragma once

#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"

namespace hm::window {

struct PageCall {
  Json id;  // a number or a string, echoed in the answer
  std::string cmd;
  Json args;  // an object; {} when the call gave none
};

// The call in `text`, or a usage error for anything else (not JSON, no id, no command name,
// arguments that are not an object). The id of a call that names one is kept even then, so the
// page's promise is still answered: see answer_text.
Result<PageCall> read_page_call(std::string_view text);

// The id of the call in `text` when it names a usable one, else null.
Json call_id(std::string_view text);

// The answer to the call with `id`, as the JSON text to post.
std::string answer_text(const Json& id, const Result<Json>& result);

// A pushed event ("progress", "extra", "update"), as the JSON text to post.
std::string event_text(std::string_view name, const Json& payload);

// The answer's members without the id ({ok, value} or {ok, error, code}), as the WebKit window
// returns them through its message reply.
Json answer_envelope(const Result<Json>& result);

}  // namespace hm::window
