// The package is copied before it is signed, so the signature covers exactly the served bytes;
// its .minisig stays beside it for anyone who checks by hand.
#include "realm/publish_launcher.hpp"

#include <ctime>
#include <string>

#include "base/atomic_write.hpp"
#include "base/file_names.hpp"
#include "base/json.hpp"
#include "base/read_file.hpp"
#include "realm/launcher_signing.hpp"

namespace hm::realm {

namespace fs = std::filesystem;

namespace {

// The entries of the description already published for `version`, when there is one.
hm::Json platforms_of(const fs::path& description, std::string_view version) {
  // No readable description is the normal state before a first publish, and gives an empty set of
  // platforms.
  auto text = hm::read_whole_file(description, 1 << 20);
  if (!text) {
    return hm::Json::object();
  }
  auto json = hm::parse_json_strict(*text);
  // Entries are kept only for the same version. When 0.6.1 follows 0.6.0 the set starts empty, or
  // the new description would offer the other platform's 0.6.0 package as 0.6.1.
  if (!json || !json->is_object() || hm::member_string(*json, "version") != version) {
    return hm::Json::object();
  }
  auto platforms = json->find("platforms");
  return platforms != json->end() && platforms->is_object() ? *platforms : hm::Json::object();
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The "Z" in the format below is plain text, so the time must really be broken down as UTC, not
  // as local time.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%FT%TZ", &utc);
  return text;
}

}  // namespace

hm::Result<void> publish_launcher(const fs::path& root, const fs::path& bundle,
                                  const fs::path& secret_key, std::string_view version,
                                  std::string_view platform) {
  // Checked first because the version becomes part of a file name and a URL path; nothing has been
  // written at this point.
  if (!hm::is_version_folder_name(version)) {
    return hm::fail("--version must be dotted numbers such as 0.6.0");
  }
  if (platform != kLinuxPlatform && platform != kWindowsPlatform) {
    return hm::fail("--platform must be " + std::string(kLinuxPlatform) + " or " +
                    std::string(kWindowsPlatform));
  }
  // For example hollowmere-0.6.0-windows-x86_64.zip. The one name serves the copy, the text passed
  // to signing and the URL, so they cannot drift apart.
  const std::string name = "hollowmere-" + std::string(version) + "-" + std::string(platform) +
                           (platform == kWindowsPlatform ? ".zip" : ".tar.gz");
  const fs::path download = root / "download";
  std::error_code error;
  fs::create_directories(download, error);
  // Overwriting lets the same version be published again. This call also sets `error` anew, so a
  // download folder that could not be made shows up as a failed copy.
  fs::copy_file(bundle, download / name, fs::copy_options::overwrite_existing, error);
  if (error) {
    return hm::fail("cannot copy " + bundle.string() + ": " + error.message());
  }
  auto signature = sign_file(secret_key, download / name, SignatureFormat::kPrehashed,
                             "hollowmere " + std::string(version) + " " + name);
  // Stopping here leaves the new copy in download/, but launcher.json is still the old one.
  if (!signature) {
    return hm::forward(std::move(signature));
  }
  hm::Json platforms = platforms_of(download / "launcher.json", version);
  // Sets this platform's entry, replacing an earlier one, and leaves the others as they were read.
  platforms[std::string(platform)] = {{"url", "/download/" + name},
                                      {"signature", base64_encode(*signature)}};
  hm::Json description{{"version", version},
                       {"notes", "Hollowmere " + std::string(version)},
                       {"pub_date", utc_now()},
                       {"platforms", std::move(platforms)}};
  // Written last, so the description never names a package that has not yet been copied and
  // signed.
  return hm::write_file_atomically(download / "launcher.json", description.dump(2) + "\n");
}

}  // namespace hm::realm
