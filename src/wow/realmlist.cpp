// The realmlist writer.
#include "wow/realmlist.hpp"

#include <string>

#include "base/atomic_write.hpp"

namespace hm {

// Joins the fixed command, the host as given and CRLF, and returns the atomic write's result.
Result<void> write_realmlist(const std::filesystem::path& path, std::string_view realm_host) {
  std::string line = "set realmlist ";
  line += realm_host;
  line += "\r\n";
  return write_file_atomically(path, line);
}

}  // namespace hm
