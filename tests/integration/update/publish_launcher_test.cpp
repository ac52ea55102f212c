// publish-launcher for both platforms: each build's package is offered under its own key with a
// signature that verifies against the served bytes; the other platform's package of the same
// version stays offered, and a new version replaces the description.
#include <gtest/gtest.h>

#include "base/read_file.hpp"
#include "realm/launcher_signing.hpp"
#include "realm/publish_launcher.hpp"
#include "support/temp_dir.hpp"
#include "update/description.hpp"
#include "update/minisign.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOrigin = "https://localhost:8443";

// The offer of `platform` in the published description, its signature checked against the file
// the site serves.
std::optional<UpdateOffer> published_offer(const fs::path& root, const std::string& public_key,
                                           std::string_view platform) {
  auto description = read_whole_file(root / "download/launcher.json", 1 << 20);
  EXPECT_TRUE(description);
  // 0.5.4 stands for the installed version, older than everything published here, so a package
  // listed for the platform counts as an update.
  auto offer = read_update_description(*description, "0.5.4", kOrigin, platform);
  EXPECT_TRUE(offer) << offer.error().text;
  // The result has two layers: an error, or a valid description that offers this platform nothing.
  // Both become nullopt, but only the error also fails the test.
  if (!offer || !*offer) {
    return std::nullopt;
  }
  const auto served = root / (*offer)->url.substr(kOrigin.size() + 1);
  auto verifier = MinisignVerifier::start(*parse_minisign_key(public_key),
                                          *parse_minisign_signature((*offer)->signature), 1 << 20);
  EXPECT_TRUE(verifier);
  EXPECT_TRUE(verifier->update(*read_whole_file(served, 1 << 20)));
  auto verified = verifier->finish();
  EXPECT_TRUE(verified) << verified.error().text;
  return *offer;
}

TEST(PublishLauncher, OffersEachPlatformsPackageUnderItsKeyUntilANewVersion) {
  test::TempDir dir;
  auto keys = realm::make_signing_keys(dir.path() / "keys");
  ASSERT_TRUE(keys) << keys.error().text;
  const std::string public_key = realm::base64_encode(test::read_file(keys->public_key));
  dir.write("bundle.tar.gz", "linux bundle");
  dir.write("bundle.zip", "windows bundle");
  const fs::path root = dir.path() / "realm";

  for (const auto& [bundle, platform] : {std::pair{"bundle.tar.gz", realm::kLinuxPlatform},
                                         std::pair{"bundle.zip", realm::kWindowsPlatform}}) {
    auto published =
        realm::publish_launcher(root, dir.path() / bundle, keys->secret_key, "0.6.0", platform);
    ASSERT_TRUE(published) << published.error().text;
  }
  auto on_linux = published_offer(root, public_key, realm::kLinuxPlatform);
  auto on_windows = published_offer(root, public_key, realm::kWindowsPlatform);
  ASSERT_TRUE(on_linux && on_windows);
  EXPECT_EQ(on_linux->url, std::string(kOrigin) + "/download/hollowmere-0.6.0-linux-x86_64.tar.gz");
  EXPECT_EQ(on_windows->url,
            std::string(kOrigin) + "/download/hollowmere-0.6.0-windows-x86_64.zip");
  EXPECT_EQ(test::read_file(root / "download/hollowmere-0.6.0-windows-x86_64.zip"),
            "windows bundle");

  ASSERT_TRUE(realm::publish_launcher(root, dir.path() / "bundle.tar.gz", keys->secret_key, "0.7.0",
                                      realm::kLinuxPlatform));
  EXPECT_EQ(published_offer(root, public_key, realm::kLinuxPlatform)->version, "0.7.0");
  // The 0.7.0 description starts without the 0.6.0 packages, so Windows has no offer until its own
  // 0.7.0 build is published.
  EXPECT_FALSE(published_offer(root, public_key, realm::kWindowsPlatform));

  auto unknown = realm::publish_launcher(root, dir.path() / "bundle.zip", keys->secret_key, "0.7.0",
                                         "macos-arm64");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text, "--platform must be linux-x86_64 or windows-x86_64");
}

}  // namespace
}  // namespace hm
