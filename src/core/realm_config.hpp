// The realm's build-time constants in one record. Production values come from the configure step
// (cmake/realm.cmake); tests build their own record, and in a development build both front ends
// let the overrides HOLLOWMERE_ORIGIN, HOLLOWMERE_RAW_FILE_ORIGIN and HOLLOWMERE_CA_FILE point the
// launcher at a dev realm (core/dev_overrides.hpp).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/build_identity.hpp"

namespace hm {

struct KnownBuild {
  std::string name;    // file name in the client folder, e.g. "d3d9.dll"
  std::string sha256;  // 64 lower-case hexadecimal digits
};

struct RealmConfig {
  std::string version{build::kVersion};  // the running launcher's; tests may set another
  std::string site_origin;               // "https://host[:port]", no trailing slash
  std::string realm_name;                // realmName in Config.wtf
  // An extra trusted CA (PEM), empty for the system roots only. Linux only: Windows trusts its
  // certificate store alone (site/http.hpp).
  std::string ca_file;
  std::vector<std::string> link_hosts;  // open_url allow-list: site host, community host, www.
  std::string raw_file_origin;          // "https://raw.githubusercontent.com"
  std::vector<KnownBuild> known_builds;
  std::string reshade_d3d9_sha256;
  std::string update_description_url;  // site origin + "/download/launcher.json"
  std::string updater_key;             // Base64 of the minisign public key file

  // The host part of site_origin (no port): the realm address written for the game.
  [[nodiscard]] std::string site_host() const;
  // "HollowmereLauncher/<version>"
  [[nodiscard]] std::string user_agent() const { return "HollowmereLauncher/" + version; }
};

// A record for the given origin, with every derived value (link hosts, update address) following
// it.
RealmConfig realm_config_for(std::string site_origin, std::string community_host);

// The compiled-in production record.
RealmConfig compiled_realm_config();

// The compiled-in record; in a development build, with HOLLOWMERE_ORIGIN,
// HOLLOWMERE_RAW_FILE_ORIGIN and HOLLOWMERE_CA_FILE applied when they are set. A player's build
// gives the compiled-in record whatever the environment holds.
RealmConfig realm_config_from_environment();

}  // namespace hm
