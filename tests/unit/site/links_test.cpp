// open_site and open_url through the command table: which addresses reach the browser, and
// the texts of the refusals.
#include "commands/commands.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support/test_context.hpp"

namespace hm {
namespace {

// Sends link commands through the command table and checks which address the fake platform was
// asked to open, or which refusal came back. Each row runs in a new context, so its list of opened
// addresses holds that row's attempts alone. A site path is appended to the configured address,
// while a full URL must pass checks on its scheme, host and characters.
struct LinkCase {
  std::string command;  // open_site or open_url
  std::string input;
  std::string outcome;  // the opened address, or the error text
  // When set, the platform's browser fails to start with this text.
  std::optional<std::string> browser_error = std::nullopt;
};

// The host is quoted as typed, with any port, user part or capitals, because the comparison is
// exact.
std::string refused(std::string_view host) {
  return "Ссылки на " + std::string(host) + " лаунчер не открывает.";
}

TEST(Links, OpenOnlyTheSiteAndAllowedHostsWithCleanAddresses) {
  const std::string bad_path = "Неверная ссылка.";
  const std::string no_https = "Ссылка не открыта: нужен https.";
  // A path must start with a slash: joined directly to the site address, "@evil.example/" would
  // turn the site's name into a user part and lead to another host. White space, quotes and ".."
  // are refused too. The control character \x01 passes in a path but not in a URL. A bad character
  // after an allowed host gives the host refusal, so that text can name realm.example itself. The
  // first literal is split because \x01b would read as one longer escape.
  const std::vector<LinkCase> cases{
      {"open_site", "/", "https://realm.example/"},
      {"open_site", "/#news", "https://realm.example/#news"},
      {"open_site", "/account?tab=1&x=%20", "https://realm.example/account?tab=1&x=%20"},
      {"open_site",
       "/a\x01"
       "b",
       "https://realm.example/a\x01"
       "b"},  // control, but not white space
      {"open_site", "", bad_path},
      {"open_site", "news", bad_path},
      {"open_site", "@evil.example/", bad_path},
      {"open_site", "/a/../b", bad_path},
      {"open_site", "/..", bad_path},
      {"open_site", "/a b", bad_path},
      {"open_site", "/a\tb", bad_path},
      {"open_site", "/a\u00A0b", bad_path},  // no-break space
      {"open_site", "/a\u3000b", bad_path},  // ideographic space
      {"open_site", "/a\"b", bad_path},
      {"open_url", "https://realm.example", "https://realm.example"},
      {"open_url", "https://realm.example/forum/t?id=5#last",
       "https://realm.example/forum/t?id=5#last"},
      {"open_url", "https://community.example/x", "https://community.example/x"},
      {"open_url", "https://www.community.example?q", "https://www.community.example?q"},
      {"open_url", "http://realm.example/", no_https},
      {"open_url", "HTTPS://realm.example/", no_https},
      {"open_url", " https://realm.example/", no_https},
      {"open_url", "https://realm.example:443/", refused("realm.example:443")},
      {"open_url", "https://Realm.example/", refused("Realm.example")},
      {"open_url", "https://user@realm.example/", refused("user@realm.example")},
      {"open_url", "https://realm.example.evil.example/", refused("realm.example.evil.example")},
      {"open_url", "https://realm.example/?q=a b", refused("realm.example")},
      {"open_url", "https://realm.example/\x01", refused("realm.example")},
      {"open_url", "https://realm.example/\u0085", refused("realm.example")},  // next line
      {"open_url", "https://realm.example/\"", refused("realm.example")},
      {"open_url", "https://", refused("")},
      {"open_site", "/", "Не удалось открыть браузер: xdg-open not found", "xdg-open not found"},
      {"open_url", "https://realm.example/", "Не удалось открыть браузер: exit status 3",
       "exit status 3"},
  };
  for (const auto& c : cases) {
    test::TestContext fixture{"https://realm.example"};
    fixture.platform.browser_error = c.browser_error;
    // The two commands take their input under different argument names.
    const Json args{{c.command == "open_site" ? "path" : "url", c.input}};
    auto result = dispatch(fixture.context, c.command, args);
    const auto urls = fixture.platform.opened_urls();
    if (result) {
      // Success carries no data, only a JSON null.
      EXPECT_EQ(*result, nullptr);
      ASSERT_EQ(urls.size(), 1U) << c.input;
      EXPECT_EQ(urls.front(), c.outcome) << c.input;
    } else {
      // The fake platform records an address even when its browser fails, which separates a failed
      // start from a refusal.
      EXPECT_EQ(urls.size(), c.browser_error ? 1U : 0U) << c.input;  // tried only when allowed
      EXPECT_EQ(result.error().text, c.outcome) << c.command << " " << c.input;
    }
  }
}

}  // namespace
}  // namespace hm
