// The command bridge between the page (ui/bridge.js) and the command table: the page's calls
// through WebKit's "hollowmere" message handler, dispatched through dispatch_async, and the
// window's Events. install_bridge and WindowEvents::attach run on the GTK thread; events may come
// from any.
#pragma once

#include "base/json.hpp"
#include "commands/event_json.hpp"
#include "core/context.hpp"
#include "core/events.hpp"
#include "core/tasks.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace hm::window {

// Names the site origin to the page at document start and answers the page's calls. Sync commands
// run on the GTK thread; async ones on `pool`, their replies posted back to the GTK thread.
// `context` and `pool` must outlive the view.
void install_bridge(WebKitUserContentManager* content, Context& context, TaskPool& pool);

// Pushes events into the page as the data of a 'hollowmere-message' event on its window, in the
// same {event, payload} message a window that posts JSON sends; the message is an argument of the
// script call, never source text built from it.
class WindowEvents final : public Events {
 public:
  void attach(WebKitWebView* view) { view_ = view; }
  void progress(const Progress& progress) override { send("progress", to_json(progress)); }
  void extra(const ExtraProgress& progress) override { send("extra", to_json(progress)); }
  void update(const UpdateProgress& progress) override { send("update", to_json(progress)); }

 private:
  void send(std::string_view name, const Json& payload);

  WebKitWebView* view_ = nullptr;  // read and written on the GTK thread only
};

}  // namespace hm::window
