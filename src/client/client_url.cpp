// Percent-encoding of client file names.
#include "client/client_url.hpp"

namespace hm {

std::string client_file_url(std::string_view origin, std::string_view path) {
  return std::string(origin) + "/client/" + percent_encode_path(path);
}

}  // namespace hm
