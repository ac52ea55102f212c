// The update description and the version order: which descriptions offer an update, which offer
// none, and which are errors whose text says what is wrong.
#include <gtest/gtest.h>

#include <tuple>

#include "update/description.hpp"
#include "update/version.hpp"

namespace hm {
namespace {

TEST(VersionOrder, ComparesDottedNumbersAsNumbers) {
  struct Case {
    const char* candidate;
    const char* running;
    std::strong_ordering order;
  };
  for (const auto& c : {Case{"0.5.10", "0.5.9", std::strong_ordering::greater},
                        Case{"0.5.9", "0.5.10", std::strong_ordering::less},
                        Case{"1.0", "0.9.9", std::strong_ordering::greater},
                        Case{"0.5.4", "0.5.4", std::strong_ordering::equal},
                        Case{"0.5.4.0", "0.5.4", std::strong_ordering::equal},
                        Case{"0.5.4.1", "0.5.4", std::strong_ordering::greater}}) {
    SCOPED_TRACE(std::string(c.candidate) + " vs " + c.running);
    auto order = compare_versions(c.candidate, c.running);
    ASSERT_TRUE(order);
    EXPECT_EQ(*order, c.order);
  }
  // Each of these breaks the rule that a version is digits separated by single dots. "-1.0" and
  // "1.+2" are here because common number parsers accept a sign.
  for (const char* bad : {"", "0.5.", ".5", "0.5-beta", "v1", "0..1", "-1.0", "1.+2"}) {
    auto order = compare_versions(bad, "0.5.4");
    ASSERT_FALSE(order) << bad;
    EXPECT_EQ(order.error().text,
              "Неверный номер версии лаунчера «" + std::string(bad) + "»: обновления нет.");
  }
}

// The port is part of the origin, so a package path on the site must keep it when it is resolved.
constexpr std::string_view kOrigin = "https://realm.example:8443";

// Both arguments go into the JSON unescaped. `platform_entry` is the raw inside of the "platforms"
// object, so an empty one gives `{}` and two entries need their own comma between them.
std::string description(std::string_view version, std::string_view platform_entry) {
  return R"({"version":")" + std::string(version) +
         R"(","notes":"Новое","pub_date":"2026-12-01T00:00:00Z","platforms":{)" +
         std::string(platform_entry) + "}}";
}

TEST(UpdateDescription, OffersOnlyANewerVersionWithAPackageForThePlatformAsked) {
  // One entry has a full address and the other a path on the site, so both ways of naming a
  // package are read from the same description.
  const std::string both =
      R"("linux-x86_64":{"url":"https://h/download/p.tar.gz","signature":"c2lnbmF0dXJl"},)"
      R"("windows-x86_64":{"url":"/download/p.zip","signature":"c2lnbg=="})";
  for (const auto& [platform, url, signature] :
       {std::tuple{"linux-x86_64", "https://h/download/p.tar.gz", "signature"},
        std::tuple{"windows-x86_64", "https://realm.example:8443/download/p.zip", "sign"}}) {
    SCOPED_TRACE(platform);
    auto offer = read_update_description(description("0.5.10", both), "0.5.9", kOrigin, platform);
    ASSERT_TRUE(offer) << offer.error().text;
    // The outer result says whether the description could be read, the inner value whether it
    // offers anything. Both must hold before the fields are looked at.
    ASSERT_TRUE(*offer);
    EXPECT_EQ((*offer)->version, "0.5.10");
    EXPECT_EQ((*offer)->notes, "Новое");
    // The Windows path "/download/p.zip" must come back joined to `kOrigin`, port 8443 included;
    // the full Linux address must come back unchanged.
    EXPECT_EQ((*offer)->url, url);
    EXPECT_EQ((*offer)->signature, signature);
  }

  const std::string linux_only =
      R"("linux-x86_64":{"url":"https://h/download/p.tar.gz","signature":"c2lnbmF0dXJl"})";
  // Having nothing to offer is a success with an empty value, not an error. The last case is newer
  // than the running 0.5.9, so only the missing platform entry can hold the offer back.
  for (const auto& [name, body, platform] :
       {std::tuple{"same version", description("0.5.9", both), "linux-x86_64"},
        std::tuple{"older version", description("0.5.8", both), "windows-x86_64"},
        std::tuple{"no package for the platform", description("0.6.0", linux_only),
                   "windows-x86_64"}}) {
    auto none = read_update_description(body, "0.5.9", kOrigin, platform);
    ASSERT_TRUE(none) << name << ": " << none.error().text;
    EXPECT_FALSE(*none) << name;
  }
}

TEST(UpdateDescription, AnUnreadableDescriptionIsAnErrorThatSaysWhy) {
  const std::string prefix = "Не удалось прочитать описание обновления: ";
  struct Case {
    std::string name;
    std::string body;
    // Only the start is compared, so a case can leave the details after the prefix open.
    std::string text_start;
  };
  // The package cases use 0.6.0, newer than the running 0.5.9, so an outdated version cannot
  // explain their outcome. "//evil/p" starts with a slash like a site path, but URL rules read
  // "evil" as a host. A malformed version has its own message, without the common prefix.
  const std::vector<Case> cases{
      {"not JSON", "<html>", prefix},
      {"no version", R"({"platforms":{}})", prefix},
      {"malformed version", description("latest", ""), "Неверный номер версии лаунчера «latest»"},
      {"plain http package",
       description("0.6.0", R"("linux-x86_64":{"url":"http://h/p","signature":"c2ln"})"),
       prefix + "адрес пакета не https и не путь на сайте"},
      {"package on another scheme's host",
       description("0.6.0", R"("linux-x86_64":{"url":"//evil/p","signature":"c2ln"})"),
       prefix + "адрес пакета не https и не путь на сайте"},
      {"signature not Base64",
       description("0.6.0", R"("linux-x86_64":{"url":"https://h/p","signature":"***"})"),
       prefix + "подпись не в Base64"},
      {"no signature", description("0.6.0", R"("linux-x86_64":{"url":"https://h/p"})"), prefix},
  };
  for (const auto& c : cases) {
    auto offer = read_update_description(c.body, "0.5.9", kOrigin, "linux-x86_64");
    ASSERT_FALSE(offer) << c.name;
    EXPECT_TRUE(offer.error().text.starts_with(c.text_start))
        << c.name << ": " << offer.error().text;
  }
}

}  // namespace
}  // namespace hm
