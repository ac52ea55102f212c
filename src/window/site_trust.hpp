// A dev realm's site is signed by a test CA (HOLLOWMERE_CA_FILE) that the core trusts but the web
// view does not, so the news pictures it serves would never load. Before the page loads, the
// window asks the site for its certificate and, when that certificate is proven by the CA for the
// site's host, lets the web view accept it for that host alone. GTK thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "base/result.hpp"
#include "core/realm_config.hpp"

namespace hm::window {

// Nothing to do without an extra CA; otherwise a failure says why the site's certificate was not
// taken (the pictures then stay away, as with any unreachable site).
Result<void> trust_site_certificate(WebKitWebContext* web, const RealmConfig& realm);

}  // namespace hm::window
