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
// and anything else {"error": TEXT}. At the end of the input the server stops. One thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>

namespace hm::realm {

// Serves `root` (with `raw_files`, only root/raw/ as the raw-file host) on 127.0.0.1:`port` (0:
// any free port) until `in` ends. Gives the exit code: 0, or 1 when the server did not start.
int serve_under_control(const std::filesystem::path& root, bool raw_files, std::uint16_t port,
                        std::istream& in, std::ostream& out);

}  // namespace hm::realm
