// The page's address rules under both origins a window serves it from (WebKit's app:// scheme and
// WebView2's https host): which packed file an address names, and which navigations stay on the
// page. Anything that could climb out of the page folder or reach another origin is refused.
#include "window/page_policy.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hm::window {
namespace {

// Runs tables of addresses through packed_path and is_page_address, each row pairing an origin
// with an address and the expected answer. The same address can be right under one origin and
// refused under the other, so the origin is part of each row. The last test joins the two
// functions: the address page_url builds must be accepted as the page and map to its packed file.
constexpr std::string_view kWebKit = kWebKitPageOrigin;
constexpr std::string_view kWebView2 = kWebView2PageOrigin;

TEST(PackedPath, MapsPageAddressesAndRefusesEverythingElse) {
  // The origin must match to its end: a longer host, a port or a user name before the host is
  // refused. Paths are refused, not normalised, so art/./logo.webp gives nothing although it would
  // resolve inside the folder; escaped dots and backslashes fail too. A fragment is dropped, so
  // index.html#news gives /page/index.html, but a query is refused.
  const struct {
    std::string_view origin;
    const char* uri;
    // Empty means that the address must name no packed file.
    std::optional<std::string> path;
  } cases[] = {
      {kWebKit, "app://hollowmere/index.html", "/page/index.html"},
      {kWebKit, "app://hollowmere/art/phases/aq.webp", "/page/art/phases/aq.webp"},
      {kWebKit, "app://hollowmere/index.html#news", "/page/index.html"},
      {kWebKit, "app://hollowmere/", std::nullopt},
      {kWebKit, "app://hollowmere", std::nullopt},
      {kWebKit, "app://other/index.html", std::nullopt},
      {kWebKit, "app://hollowmere.evil/index.html", std::nullopt},
      {kWebKit, "https://hollowmere/index.html", std::nullopt},
      {kWebKit, "https://hollowmere.example/index.html", std::nullopt},
      {kWebKit, "app://hollowmere/../index.html", std::nullopt},
      {kWebKit, "app://hollowmere/art/../../etc/passwd", std::nullopt},
      {kWebKit, "app://hollowmere/art/./logo.webp", std::nullopt},
      {kWebKit, "app://hollowmere/art//logo.webp", std::nullopt},
      {kWebKit, "app://hollowmere/art/", std::nullopt},
      {kWebKit, "app://hollowmere/%2e%2e/index.html", std::nullopt},
      {kWebKit, "app://hollowmere/art\\..\\index.html", std::nullopt},
      {kWebKit, "app://hollowmere/index.html?debug=1", std::nullopt},
      {kWebView2, "https://hollowmere.example/index.html", "/page/index.html"},
      {kWebView2, "https://hollowmere.example/fonts/ptsans-400-cyr.woff2",
       "/page/fonts/ptsans-400-cyr.woff2"},
      {kWebView2, "https://hollowmere.example/", std::nullopt},
      {kWebView2, "https://hollowmere.example.evil/index.html", std::nullopt},
      {kWebView2, "https://hollowmere.example:8443/index.html", std::nullopt},
      {kWebView2, "https://user@hollowmere.example/index.html", std::nullopt},
      {kWebView2, "http://hollowmere.example/index.html", std::nullopt},
      {kWebView2, "app://hollowmere/index.html", std::nullopt},
      {kWebView2, "https://hollowmere.example/art/../../index.html", std::nullopt},
      {kWebView2, "https://hollowmere.example/index.html?x=1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(packed_path(c.origin, c.uri), c.path) << c.origin << " " << c.uri;
  }
}

// This rule is narrower than packed_path: a style sheet or script under the right origin is still
// no page to navigate to. A matching beginning is not enough either, as index.htmlx shows.
TEST(PageAddress, OnlyThePackedPageItself) {
  const struct {
    std::string_view origin;
    const char* uri;
    bool allowed;
  } cases[] = {
      {kWebKit, "app://hollowmere/index.html", true},
      {kWebKit, "app://hollowmere/index.html#top", true},
      {kWebKit, "app://hollowmere/index.html?x=1", false},
      {kWebKit, "app://hollowmere/index.htmlx", false},
      {kWebKit, "app://hollowmere/app.css", false},
      {kWebKit, "app://other/index.html", false},
      {kWebKit, "https://hollowmere.example/index.html", false},
      {kWebKit, "https://example.org/", false},
      {kWebKit, "about:blank", false},
      {kWebKit, "data:text/html,<p>x</p>", false},
      {kWebView2, "https://hollowmere.example/index.html", true},
      {kWebView2, "https://hollowmere.example/index.html#top", true},
      {kWebView2, "https://hollowmere.example/", false},
      {kWebView2, "https://hollowmere.example/app.js", false},
      {kWebView2, "https://hollowmere.example.evil/index.html", false},
      {kWebView2, "http://hollowmere.example/index.html", false},
      {kWebView2, "app://hollowmere/index.html", false},
      {kWebView2, "about:blank", false},
  };
  for (const auto& c : cases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong row with its
    // origin and address.
    EXPECT_EQ(is_page_address(c.origin, c.uri), c.allowed) << c.origin << " " << c.uri;
  }
}

// If page_url and the navigation rule drifted apart, a window applying that rule would refuse its
// own start page.
TEST(PageAddress, TheWindowOpensThePageItAllows) {
  for (const std::string_view origin : {kWebKit, kWebView2}) {
    const std::string url = page_url(origin);
    EXPECT_TRUE(is_page_address(origin, url)) << url;
    // A refused address gives an empty optional, which compares unequal to the text, so the check
    // fails without reading a missing value.
    EXPECT_EQ(packed_path(origin, url), "/page/index.html") << url;
  }
}

}  // namespace
}  // namespace hm::window
