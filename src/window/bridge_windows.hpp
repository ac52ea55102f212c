// The command bridge of the WebView2 window: the page's chrome.webview.postMessage calls
// ({id, cmd, args}) dispatched through dispatch_async, their answers and the core's events posted
// back as JSON (window/web_message.hpp has the shapes). Everything that touches the view runs on
// the window thread; answers and events may come from any thread and are handed over to it.
#pragma once

// <windows.h> before the headers that build on it.
#include <windows.h>

#include <WebView2.h>

#include <string>

#include "base/result.hpp"
#include "commands/event_json.hpp"
#include "core/context.hpp"
#include "core/events.hpp"
#include "core/tasks.hpp"
#include "window/com_windows.hpp"

namespace hm::window {

// The way to the page: JSON messages posted from any thread, delivered on the window thread.
class PageChannel {
 public:
  // Window thread: the view that gets the messages from now on.
  void attach(ICoreWebView2* view) { view_ = ComPtr<ICoreWebView2>::share(view); }
  // Any thread. Dropped while no view is attached (a send that fails is ignored).
  void post(std::string json);

 private:
  ComPtr<ICoreWebView2> view_;  // window thread only
};

// Window thread: answers the calls of the page under `page_origin` in `view`. Sync commands run
// on the window thread; async ones on `pool`. `context`, `pool` and `channel` must outlive the
// view.
Result<void> install_bridge(ICoreWebView2* view, std::string page_origin, Context& context,
                            TaskPool& pool, PageChannel& channel);

// Pushes the core's events into the page as {"event", "payload"} messages.
class WebViewEvents final : public Events {
 public:
  explicit WebViewEvents(PageChannel& channel) : channel_(channel) {}
  void progress(const Progress& progress) override { send("progress", to_json(progress)); }
  void extra(const ExtraProgress& progress) override { send("extra", to_json(progress)); }
  void update(const UpdateProgress& progress) override { send("update", to_json(progress)); }

 private:
  void send(std::string_view name, const Json& payload);

  PageChannel& channel_;
};

}  // namespace hm::window
