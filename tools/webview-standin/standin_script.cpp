// chrome.webview over HTTP: postMessage(object) becomes a POST of its JSON to /call, one at a time
// in the page's order, as WebView2 delivers WebMessageReceived in order; every answer and event
// arrives on the one Server-Sent Events stream /messages and is dispatched as a 'message' event
// whose data is the parsed JSON, as PostWebMessageAsJson does.
#include "standin_script.hpp"

#include "base/json.hpp"

namespace hm::standin {

namespace {

constexpr const char* kScript = R"js((site, host) => {
  'use strict';
  if (location.origin !== host) return;
  Object.defineProperty(window, 'HOLLOWMERE_SITE', {value: site, writable: false, configurable: false});
  const messages = new EventTarget();
  let sent = Promise.resolve();
  const postMessage = (message) => {
    const body = JSON.stringify(message);
    sent = sent
      .then(() => fetch(host + '/call', {method: 'POST', body, headers: {'Content-Type': 'application/json'}}))
      .catch((error) => console.error('webview stand-in: a call was not delivered', error));
  };
  const stream = new EventSource(host + '/messages');
  stream.onmessage = (event) => {
    messages.dispatchEvent(new MessageEvent('message', {data: JSON.parse(event.data)}));
  };
  const webview = Object.freeze({
    postMessage,
    addEventListener: (type, listener) => messages.addEventListener(type, listener),
    removeEventListener: (type, listener) => messages.removeEventListener(type, listener),
  });
  if (typeof window.chrome !== 'object' || window.chrome === null) {
    Object.defineProperty(window, 'chrome', {value: {}, writable: false, configurable: false});
  }
  Object.defineProperty(window.chrome, 'webview', {value: webview, writable: false, configurable: false});
})js";

std::string literal(std::string_view text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string standin_script(std::string_view site_origin, std::string_view host_origin) {
  std::string script = "(";
  script += kScript;
  script += ")(";
  script += literal(site_origin);
  script += ", ";
  script += literal(host_origin);
  script += ");\n";
  return script;
}

}  // namespace hm::standin
