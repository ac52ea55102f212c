// Download addresses of client files: the site origin, "/client/", then the client-relative name
// with each "/"-separated component percent-encoded. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace hm {

// Every byte but A–Z, a–z, 0–9, "-", ".", "_" and "~" becomes "%XX" (upper-case hex); the "/"
// between components stay.
std::string percent_encode_path(std::string_view path);

// origin + "/client/" + percent_encode_path(path)
std::string client_file_url(std::string_view origin, std::string_view path);

}  // namespace hm
