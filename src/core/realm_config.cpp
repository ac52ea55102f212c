// Builds the realm record from the configure-time values and, in a development build, the
// development overrides.
#include "core/realm_config.hpp"

#include "core/dev_overrides.hpp"
#include "realm_constants.hpp"

namespace hm {

std::string RealmConfig::site_host() const {
  std::string rest = site_origin;
  if (auto scheme = rest.find("://"); scheme != std::string::npos) {
    rest = rest.substr(scheme + 3);
  }
  rest = rest.substr(0, rest.find('/'));
  // A bracketed IPv6 address has colons of its own, so it is handled before the port cut:
  // "[::1]:8443" gives "[::1]", where cutting at the first colon would leave "[". Without a
  // closing bracket the result is empty.
  if (!rest.empty() && rest.front() == '[') {
    return rest.substr(0, rest.find(']') + 1);
  }
  return rest.substr(0, rest.find(':'));
}

RealmConfig realm_config_for(std::string site_origin, std::string community_host) {
  RealmConfig realm;
  realm.site_origin = std::move(site_origin);
  realm.realm_name = build::kRealmName;
  // site_host() reads site_origin, so this must follow its assignment above.
  realm.link_hosts = {realm.site_host(), community_host, "www." + community_host};
  realm.raw_file_origin = build::kRawFileOrigin;
  realm.known_builds = {
      {"d3d9.dll", build::kDigestD3d9},
      {"version.dll", build::kDigestVersion},
      {"wow_optimize.dll", build::kDigestWowOptimize},
      {"AwesomeWotlkLib.dll", build::kDigestAwesomeWotlk},
  };
  realm.reshade_d3d9_sha256 = build::kDigestReshadeD3d9;
  realm.update_description_url = realm.site_origin + "/download/launcher.json";
  realm.updater_key = build::kUpdaterKey;
  return realm;
}

RealmConfig compiled_realm_config() {
  return realm_config_for(build::kSiteOrigin, build::kCommunityHost);
}

RealmConfig realm_config_from_environment() {
  const char* origin = dev_override("HOLLOWMERE_ORIGIN");
  // An empty variable counts as unset. A set one rebuilds the whole record, because link_hosts and
  // update_description_url derive from the origin.
  RealmConfig realm = (origin != nullptr && *origin != '\0')
                          ? realm_config_for(origin, build::kCommunityHost)
                          : compiled_realm_config();
  if (const char* ca = dev_override("HOLLOWMERE_CA_FILE"); ca != nullptr) {
    realm.ca_file = ca;
  }
  // Applied after the record is built, since realm_config_for always fills in the compiled
  // raw_file_origin.
  if (const char* raw = dev_override("HOLLOWMERE_RAW_FILE_ORIGIN");
      raw != nullptr && *raw != '\0') {
    realm.raw_file_origin = raw;
  }
  return realm;
}

}  // namespace hm
