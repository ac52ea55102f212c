// Publishing a launcher build on the realm: the signed bundle under download/ (a .tar.gz for
// Linux, a .zip for Windows) and the update description download/launcher.json that names it.
// One thread per call.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace hm::realm {

// The platform keys of the update description, as the launcher's builds ask for them.
inline constexpr std::string_view kLinuxPlatform = "linux-x86_64";
inline constexpr std::string_view kWindowsPlatform = "windows-x86_64";

// Copies `bundle` to root/download/hollowmere-<version>-<platform>.tar.gz (.zip for Windows),
// signs the copy with `secret_key` (minisign, prehashed) and writes download/launcher.json
// offering `version` with the package as a path on the site and the Base64 of its signature.
// The other platforms' packages of the same version stay in the description; a new version
// replaces it.
hm::Result<void> publish_launcher(const std::filesystem::path& root,
                                  const std::filesystem::path& bundle,
                                  const std::filesystem::path& secret_key, std::string_view version,
                                  std::string_view platform = kLinuxPlatform);

}  // namespace hm::realm
