// The page side of the stand-in: a script that gives the page what WebView2 gives it before any
// page script runs, window.HOLLOWMERE_SITE and chrome.webview, here carried over loopback HTTP.
#pragma once

#include <string>
#include <string_view>

namespace hm::standin {

// The script for a page served from `host_origin` ("http://127.0.0.1:PORT"); it does nothing in
// a document of another origin. Both origins go in as JSON string literals.
std::string standin_script(std::string_view site_origin, std::string_view host_origin);

}  // namespace hm::standin
