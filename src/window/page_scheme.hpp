// Serves the packed page under app://hollowmere/ with the page policy as a Content-Security-Policy
// header. Call on the GTK thread, before the view loads anything.
#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace hm::window {

// Registers the scheme on `web` as secure; `policy` is sent with every response.
void register_page_scheme(WebKitWebContext* web, std::string policy);

}  // namespace hm::window
