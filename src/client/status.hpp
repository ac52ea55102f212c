// Status: the one record the page draws the header and the client block from. Reads the
// settings, the client folder and its state file; changes nothing. Any thread may call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.hpp"
#include "core/context.hpp"

namespace hm {

struct Status {
  std::optional<std::string> username;  // null while no session token is stored
  std::string install_dir;
  bool installed = false;
  bool busy = false;
  bool own_client = false;
  std::optional<std::string> client_note;  // own-client mode: why the folder is not usable
  bool foreign_client = false;             // a client the launcher never verified
  bool partial = false;                    // an unfinished download is in the folder
  std::uint64_t partial_done = 0;
  std::uint64_t partial_total = 0;
  std::string version;
};

Status read_status(Context& context);

// Members in the page's fixed order.
Json to_json(const Status& status);

}  // namespace hm
