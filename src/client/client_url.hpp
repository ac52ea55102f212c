// Download addresses of client files: the site origin, "/client/", then the client-relative name
// with each "/"-separated component percent-encoded. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "site/site_request.hpp"

namespace hm {

// origin + "/client/" + percent_encode_path(path)
std::string client_file_url(std::string_view origin, std::string_view path);

}  // namespace hm
