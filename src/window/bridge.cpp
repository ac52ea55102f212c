// The bridge's native side: the script that names the site origin to the page, the message
// handler that answers the page's calls, and the events pushed into the page.
#include "window/bridge.hpp"

#include <webkit2/webkit2.h>

#include "commands/commands.hpp"
#include "window/gtk_thread.hpp"
#include "window/web_message.hpp"

namespace hm::window {

namespace {

constexpr const char* kChannel = "hollowmere";

// Runs before any page script, called with the site origin (the source of news pictures), which
// it names to the page as window.HOLLOWMERE_SITE for good. Everything else of the bridge's page
// side is ui/bridge.js: it posts {cmd, args} to the "hollowmere" message handler, reads the
// reply, and hears the events that WindowEvents dispatches on the window.
constexpr const char* kBootstrap = R"js((site) => {
  'use strict';
  Object.defineProperty(window, 'HOLLOWMERE_SITE', {value: site, writable: false, configurable: false});
})js";

constexpr auto kReplace = Json::error_handler_t::replace;

std::string to_text(const Json& value) {
  return value.dump(-1, ' ', false, kReplace);
}

// Answers one call on the GTK thread; `reply` and `js` carry one reference each, released here.
void answer(WebKitScriptMessageReply* reply, JSCContext* js, const Result<Json>& result) {
  JSCValue* value = jsc_value_new_from_json(js, to_text(answer_envelope(result)).c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  g_object_unref(js);
  webkit_script_message_reply_unref(reply);
}

struct BridgeTarget {
  Context& context;
  TaskPool& pool;
};

gboolean on_call(WebKitUserContentManager* /*content*/, JSCValue* message,
                 WebKitScriptMessageReply* reply, gpointer data) {
  auto* target = static_cast<BridgeTarget*>(data);
  char* text = jsc_value_to_json(message, 0);
  Json call = Json::parse(text != nullptr ? text : "", nullptr, false);
  g_free(text);

  webkit_script_message_reply_ref(reply);
  auto* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    answer(reply, js, fail(ErrorCode::kUsage, "Неверный вызов команды."));
    return TRUE;
  }
  const std::string name = call["cmd"].get<std::string>();
  Json args = call.contains("args") ? std::move(call["args"]) : Json::object();
  dispatch_async(
      target->context, target->pool, name, std::move(args), [reply, js](Result<Json> result) {
        run_on_gtk_thread([reply, js, result = std::move(result)] { answer(reply, js, result); });
      });
  return TRUE;
}

}  // namespace

void install_bridge(WebKitUserContentManager* content, Context& context, TaskPool& pool) {
  // The origin goes in as a JSON string literal, never as bare source text.
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on chained operator+.
  std::string source = "(";
  source += kBootstrap;
  source += ")(";
  source += to_text(Json(context.realm.site_origin));
  source += ");";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel,
                                                                         nullptr);
  // Lives as long as the window, which is the whole run.
  auto* target = new BridgeTarget{context, pool};
  const std::string signal = std::string("script-message-with-reply-received::") + kChannel;
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(on_call), target,
      [](gpointer data, GClosure*) { delete static_cast<BridgeTarget*>(data); }, GConnectFlags{});
}

void WindowEvents::send(std::string_view name, const Json& payload) {
  run_on_gtk_thread([this, message = event_text(name, payload)] {
    if (view_ == nullptr) {
      return;
    }
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "message", "s", message.c_str());
    webkit_web_view_call_async_javascript_function(
        view_,
        "window.dispatchEvent(new MessageEvent('hollowmere-message', "
        "{data: JSON.parse(message)}));",
        -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

}  // namespace hm::window
