// The app:// address rules: which packed file an address names, and which navigations stay on
// the page. Anything that could climb out of the page folder or reach another host is refused.
#include "window/page_policy.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hm::window {
namespace {

TEST(PackedPath, MapsPageAddressesAndRefusesEverythingElse) {
  const struct {
    const char* uri;
    std::optional<std::string> path;
  } cases[] = {
      {"app://hollowmere/index.html", "/page/index.html"},
      {"app://hollowmere/art/phases/aq.webp", "/page/art/phases/aq.webp"},
      {"app://hollowmere/index.html#news", "/page/index.html"},
      {"app://hollowmere/", std::nullopt},
      {"app://hollowmere", std::nullopt},
      {"app://other/index.html", std::nullopt},
      {"app://hollowmere.evil/index.html", std::nullopt},
      {"https://hollowmere/index.html", std::nullopt},
      {"app://hollowmere/../index.html", std::nullopt},
      {"app://hollowmere/art/../../etc/passwd", std::nullopt},
      {"app://hollowmere/art/./logo.webp", std::nullopt},
      {"app://hollowmere/art//logo.webp", std::nullopt},
      {"app://hollowmere/art/", std::nullopt},
      {"app://hollowmere/%2e%2e/index.html", std::nullopt},
      {"app://hollowmere/art\\..\\index.html", std::nullopt},
      {"app://hollowmere/index.html?debug=1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(packed_path(c.uri), c.path) << c.uri;
  }
}

TEST(PageAddress, OnlyThePackedPageItself) {
  const struct {
    const char* uri;
    bool allowed;
  } cases[] = {
      {"app://hollowmere/index.html", true},
      {"app://hollowmere/index.html#top", true},
      {"app://hollowmere/index.html?x=1", false},
      {"app://hollowmere/index.htmlx", false},
      {"app://hollowmere/app.css", false},
      {"app://other/index.html", false},
      {"https://example.org/", false},
      {"about:blank", false},
      {"data:text/html,<p>x</p>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_page_address(c.uri), c.allowed) << c.uri;
  }
}

}  // namespace
}  // namespace hm::window
