// The update description the realm publishes at <site origin>/download/launcher.json:
//   { "version", "notes", "pub_date",
//     "platforms": { "linux-x86_64": { "url", "signature" }, "windows-x86_64": { … } } }
// where url is the https address of the platform's signed bundle (a .tar.gz for Linux, a .zip
// for Windows; or a path on the site, so a realm folder can be published before its address is
// known) and signature the Base64 of its .minisig file. A build reads the entry of its own
// platform (kUpdatePlatform). Pure, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hm {

struct UpdateOffer {
  std::string version;
  std::string notes;
  std::string url;        // absolute
  std::string signature;  // the .minisig text, decoded from the description's Base64
};

// The offer when the description names a version newer than `running` with a package for
// `platform`; nothing when it does not. A package path ("/…") is taken on `site_origin`. A
// description that cannot be read, or a version that is not dotted numbers, is an error (code
// server) whose text says so.
Result<std::optional<UpdateOffer>> read_update_description(std::string_view body,
                                                           std::string_view running,
                                                           std::string_view site_origin,
                                                           std::string_view platform);

}  // namespace hm
