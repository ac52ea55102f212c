// Opening site pages and allowed outside links in the player's browser. The address checks keep
// page input from making the browser open anything but the site or the allow-listed hosts.
// Called on the thread that delivers the page's calls.
#pragma once

#include <string>

#include "base/result.hpp"
#include "core/context.hpp"

namespace hm {

// A path on the site, such as "/" or "/#news".
Result<void> open_site(Context& context, const std::string& path);
// A full https address on one of RealmConfig::link_hosts.
Result<void> open_url(Context& context, const std::string& url);

}  // namespace hm
