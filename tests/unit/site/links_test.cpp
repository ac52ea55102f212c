// open_site and open_url: which addresses reach the browser, and the texts of the refusals.
#include "site/links.hpp"

#include <gtest/gtest.h>

#include "support/test_context.hpp"

namespace hm {
namespace {

constexpr std::string_view kOrigin = "https://realm.example";

struct LinkCase {
  std::string input;
  std::string outcome;  // the opened address, or the error text
};

// Runs each case in a fresh context and compares what was opened or refused.
template <typename Open>
void expect_outcomes(const std::vector<LinkCase>& cases, Open open) {
  for (const auto& c : cases) {
    test::TestContext fixture{std::string(kOrigin)};
    auto result = open(fixture.context, c.input);
    const auto urls = fixture.platform.opened_urls();
    if (result) {
      ASSERT_EQ(urls.size(), 1U) << c.input;
      EXPECT_EQ(urls.front(), c.outcome) << c.input;
    } else {
      EXPECT_TRUE(urls.empty()) << c.input;
      EXPECT_EQ(result.error(), c.outcome) << c.input;
    }
  }
}

TEST(OpenSite, OpensPathsOnTheSiteAndRefusesTheRest) {
  const std::string bad = "Неверная ссылка.";
  expect_outcomes(
      {
          {"/", "https://realm.example/"},
          {"/#news", "https://realm.example/#news"},
          {"/account?tab=1&x=%20", "https://realm.example/account?tab=1&x=%20"},
          {"/a\x01"
           "b",
           "https://realm.example/a\x01"
           "b"},  // control, but not white space
          {"", bad},
          {"news", bad},
          {"@evil.example/", bad},
          {"/a/../b", bad},
          {"/..", bad},
          {"/a b", bad},
          {"/a\tb", bad},
          {"/a\xC2\xA0"
           "b",
           bad},  // no-break space
          {"/a\xE3\x80\x80"
           "b",
           bad},  // ideographic space
          {"/a\"b", bad},
      },
      [](Context& context, const std::string& path) { return open_site(context, path); });
}

TEST(OpenUrl, OpensAllowedHostsOnlyWithCleanAddresses) {
  const std::string no_https = "Ссылка не открыта: нужен https.";
  auto refused = [](std::string_view host) {
    return "Ссылки на " + std::string(host) + " лаунчер не открывает.";
  };
  expect_outcomes(
      {
          {"https://realm.example", "https://realm.example"},
          {"https://realm.example/forum/t?id=5#last", "https://realm.example/forum/t?id=5#last"},
          {"https://community.example/x", "https://community.example/x"},
          {"https://www.community.example?q", "https://www.community.example?q"},
          {"http://realm.example/", no_https},
          {"HTTPS://realm.example/", no_https},
          {" https://realm.example/", no_https},
          {"https://realm.example:443/", refused("realm.example:443")},
          {"https://Realm.example/", refused("Realm.example")},
          {"https://user@realm.example/", refused("user@realm.example")},
          {"https://realm.example.evil.example/", refused("realm.example.evil.example")},
          {"https://realm.example/?q=a b", refused("realm.example")},
          {"https://realm.example/\x01", refused("realm.example")},
          {"https://realm.example/\xC2\x85", refused("realm.example")},  // next line (control)
          {"https://realm.example/\"", refused("realm.example")},
          {"https://", refused("")},
      },
      [](Context& context, const std::string& url) { return open_url(context, url); });
}

}  // namespace
}  // namespace hm
