// Publishing a launcher build on the realm: the signed .tar.gz bundle under download/ and the
// update description download/launcher.json that names it. One thread per call.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace hm::realm {

// Copies `bundle` to root/download/hollowmere-<version>-linux-x86_64.tar.gz, signs the copy with
// `secret_key` (minisign, prehashed) and writes download/launcher.json offering `version` with the
// package as a path on the site and the Base64 of its signature.
hm::Result<void> publish_launcher(const std::filesystem::path& root,
                                  const std::filesystem::path& bundle,
                                  const std::filesystem::path& secret_key,
                                  std::string_view version);

}  // namespace hm::realm
