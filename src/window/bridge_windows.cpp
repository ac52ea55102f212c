// The page's messages read with read_page_call, answered with answer_text; events written with
// event_text. Only messages from the packed page itself are answered.
#include "window/bridge_windows.hpp"

#include "base/windows_text.hpp"
#include "commands/commands.hpp"
#include "window/page_policy.hpp"
#include "window/web_message.hpp"
#include "window/window_thread_windows.hpp"

namespace hm::window {

namespace {

struct BridgeTarget {
  std::string page_origin;
  Context& context;
  TaskPool& pool;
  PageChannel& channel;
};

void on_message(const BridgeTarget& target, ICoreWebView2WebMessageReceivedEventArgs* message) {
  LPWSTR source = nullptr;
  if (FAILED(message->get_Source(&source)) ||
      !is_page_address(target.page_origin, take_text(source))) {
    return;
  }
  LPWSTR json = nullptr;
  if (FAILED(message->get_WebMessageAsJson(&json))) {
    return;
  }
  const std::string text = take_text(json);
  auto call = read_page_call(text);
  if (!call) {
    // A call without a usable id cannot be answered: the page has no promise waiting for it.
    if (const Json id = call_id(text); !id.is_null()) {
      target.channel.post(answer_text(id, std::unexpected(call.error())));
    }
    return;
  }
  dispatch_async(target.context, target.pool, call->cmd, std::move(call->args),
                 [&channel = target.channel, id = call->id](Result<Json> result) {
                   channel.post(answer_text(id, result));
                 });
}

}  // namespace

void PageChannel::post(std::string json) {
  run_on_window_thread([this, json = std::move(json)] {
    if (view_) {
      view_->PostWebMessageAsJson(widen(json).c_str());
    }
  });
}

Result<void> install_bridge(ICoreWebView2* view, std::string page_origin, Context& context,
                            TaskPool& pool, PageChannel& channel) {
  channel.attach(view);
  // Lives as long as the window, which is the whole run.
  const auto* target = new BridgeTarget{std::move(page_origin), context, pool, channel};
  auto handler = callback<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [target](ICoreWebView2* /*sender*/, ICoreWebView2WebMessageReceivedEventArgs* message) {
        on_message(*target, message);
        return S_OK;
      });
  EventRegistrationToken token{};
  if (FAILED(view->add_WebMessageReceived(handler.get(), &token))) {
    return fail("окно не может слушать страницу");
  }
  return ok();
}

void WebViewEvents::send(std::string_view name, const Json& payload) {
  channel_.post(event_text(name, payload));
}

}  // namespace hm::window
