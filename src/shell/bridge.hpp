// The command bridge between the page and the command table: the page's window.invoke(cmd, args)
// and window.on(event, handler), calls dispatched through dispatch_async, and the window's Events.
// install_bridge and WindowEvents::attach run on the GTK thread; emit may be called from any.
#pragma once

#include "app/context.hpp"
#include "app/events.hpp"
#include "app/tasks.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace hm::shell {

// Injects the bootstrap script at document start and answers the page's calls. Sync commands
// run on the GTK thread; async ones on `pool`, their replies posted back to the GTK thread.
// `context` and `pool` must outlive the view.
void install_bridge(WebKitUserContentManager* content, Context& context, TaskPool& pool);

// Pushes events into the page as arguments of a script call (no source text is built from them).
class WindowEvents final : public Events {
 public:
  void attach(WebKitWebView* view) { view_ = view; }
  void emit(std::string_view name, const Json& payload) override;

 private:
  WebKitWebView* view_ = nullptr;  // read and written on the GTK thread only
};

}  // namespace hm::shell
