// `hollowmere-realm control`: one server of a realm folder, driven over its stdin and stdout by a
// test program that cannot host the server itself (the Windows build's tests under Wine, through
// realm_process_windows.cpp). The first line out is {"port": N} once the server listens, or
// {"error": TEXT}. Then each line in is one command (JSON) and gets one line back:
//   {"add": FAULT}                 {}          FAULT as in faults.json
//   {"clear": true}                {}
//   {"requests": true}             {"requests": [REQUEST, ...]}   (request_to_json)
//   {"watch": PREFIX}              {}
//   {"peak": PREFIX}               {"peak": N}
//   {"revoke": true}               {}          every token issued so far answers 401
//   {"raw_file_origin": ORIGIN}    {}
// and anything else {"error": TEXT}. The process ends at the end of the input. One thread.
#pragma once

#include <istream>
#include <ostream>

#include "realm/realm_server.hpp"

namespace hm::realm {

// Answers the commands of `in` on `out` until `in` ends.
void answer_commands(RealmServer& server, std::istream& in, std::ostream& out);

}  // namespace hm::realm
