// The package is copied before it is signed, so the signature covers exactly the served bytes;
// its .minisig stays beside it for anyone who checks by hand.
#include "realm/publish_launcher.hpp"

#include <ctime>
#include <string>

#include "base/atomic_write.hpp"
#include "base/json.hpp"
#include "realm/launcher_signing.hpp"

namespace hm::realm {

namespace fs = std::filesystem;

// Copies the bundle into download/, signs that copy, and writes launcher.json last, so a failed
// copy or signature returns before the description changes. The version runs through all three
// steps: it forms the package name, goes into the text handed to the signer, and is what the
// description offers.
hm::Result<void> publish_launcher(const fs::path& root, const fs::path& bundle,
                                  const fs::path& secret_key, std::string_view version) {
  // Only digits and dots pass, so the version can add no path separator to the file name built
  // from it.
  if (version.empty() || version.find_first_not_of("0123456789.") != std::string_view::npos) {
    return hm::fail("--version must be dotted numbers such as 0.6.0");
  }
  const std::string name = "hollowmere-" + std::string(version) + "-linux-x86_64.tar.gz";
  const fs::path download = root / "download";
  std::error_code error;
  fs::create_directories(download, error);
  fs::copy_file(bundle, download / name, fs::copy_options::overwrite_existing, error);
  if (error) {
    return hm::fail("cannot copy " + bundle.string() + ": " + error.message());
  }
  auto signature = sign_file(secret_key, download / name, SignatureFormat::kPrehashed,
                             "hollowmere " + std::string(version) + " " + name);
  if (!signature) {
    return hm::forward(std::move(signature));
  }
  // The stamp is UTC, as its closing Z says; with a four-digit year it takes 20 characters plus
  // the terminator.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char pub_date[32];
  std::strftime(pub_date, sizeof pub_date, "%FT%TZ", &utc);
  hm::Json description{
      {"version", version},
      {"notes", "Hollowmere " + std::string(version)},
      {"pub_date", pub_date},
      {"platforms",
       {{"linux-x86_64",
         {{"url", "/download/" + name}, {"signature", base64_encode(*signature)}}}}}};
  return hm::write_file_atomically(download / "launcher.json", description.dump(2) + "\n");
}

}  // namespace hm::realm
