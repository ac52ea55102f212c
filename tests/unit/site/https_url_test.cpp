// The addresses the client sends and follows: what an https address is cut into, which addresses
// are refused, where a redirect's Location leads and which redirects keep the origin.
#include "site/https_url.hpp"

#include <gtest/gtest.h>

namespace hm {
namespace {

TEST(HttpsUrl, CutsAnAddressIntoWhatAConnectionNeeds) {
  struct Case {
    const char* text;
    const char* host;
    std::uint16_t port;
    const char* path_and_query;
    const char* sent;
  };
  const Case cases[] = {
      {"https://localhost:8443/api/status", "localhost", 8443, "/api/status",
       "https://localhost:8443/api/status"},
      {"HTTPS://Realm.Example", "realm.example", 443, "/", "https://realm.example/"},
      {"https://realm.example:443?x=1#top", "realm.example", 443, "/?x=1",
       "https://realm.example/?x=1"},
      {"https://[::1]:9000/client/a%20b", "::1", 9000, "/client/a%20b",
       "https://[::1]:9000/client/a%20b"},
  };
  for (const Case& c : cases) {
    auto url = parse_https_url(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->path_and_query, c.path_and_query) << c.text;
    EXPECT_EQ(url->text, c.sent) << c.text;
  }
}

TEST(HttpsUrl, RefusesOtherSchemesAndBrokenAddresses) {
  const std::pair<const char*, UrlProblem> cases[] = {
      {"http://localhost/api/status", UrlProblem::kNotHttps},
      {"ftp://localhost/", UrlProblem::kNotHttps},
      {"/api/status", UrlProblem::kMalformed},
      {"https:/localhost/", UrlProblem::kMalformed},
      {"https:///path", UrlProblem::kMalformed},
      {"https://user:secret@localhost/", UrlProblem::kMalformed},
      {"https://localhost:0/", UrlProblem::kMalformed},
      {"https://localhost:65536/", UrlProblem::kMalformed},
      {"https://localhost:12ab/", UrlProblem::kMalformed},
      {"https://[::1/", UrlProblem::kMalformed},
      {"https://localhost/a b", UrlProblem::kMalformed},
      {"https://localhost/\r\nX-Evil: 1", UrlProblem::kMalformed},
      {"https://loçalhost/", UrlProblem::kMalformed},
  };
  for (const auto& [text, problem] : cases) {
    auto url = parse_https_url(text);
    ASSERT_FALSE(url) << text;
    EXPECT_EQ(url.error(), problem) << text;
  }
}

TEST(HttpsUrl, ResolvesALocationAgainstTheAddressThatAnswered) {
  auto base = parse_https_url("https://localhost:8443/client/Data/ruRU/patch.MPQ?v=2");
  ASSERT_TRUE(base);
  const std::pair<const char*, const char*> cases[] = {
      {"https://cdn.example/x", "https://cdn.example/x"},
      {"http://localhost:8443/x", "http://localhost:8443/x"},
      {"//cdn.example/x", "https://cdn.example/x"},
      {"/mirror/patch.MPQ", "https://localhost:8443/mirror/patch.MPQ"},
      {"other.MPQ", "https://localhost:8443/client/Data/ruRU/other.MPQ"},
      {"../enUS/patch.MPQ#part", "https://localhost:8443/client/Data/enUS/patch.MPQ"},
      {"./../../../../../x", "https://localhost:8443/x"},
      {"/a/./b/../c?q=../d", "https://localhost:8443/a/c?q=../d"},
      {"?v=3", "https://localhost:8443/client/Data/ruRU/patch.MPQ?v=3"},
      {"", "https://localhost:8443/client/Data/ruRU/patch.MPQ?v=2"},
      {"/Игры/a b", "https://localhost:8443/%D0%98%D0%B3%D1%80%D1%8B/a%20b"},
  };
  for (const auto& [location, expected] : cases) {
    EXPECT_EQ(resolve_reference(*base, location), expected) << location;
  }
}

TEST(HttpsUrl, AnOriginIsItsHostAndPort) {
  auto origin = [](const char* text) { return *parse_https_url(text); };
  EXPECT_TRUE(same_origin(origin("https://localhost:8443/a"), origin("https://LOCALHOST:8443/b")));
  EXPECT_TRUE(same_origin(origin("https://realm.example/a"), origin("https://realm.example:443/")));
  EXPECT_FALSE(same_origin(origin("https://localhost:8443/"), origin("https://localhost:8444/")));
  EXPECT_FALSE(same_origin(origin("https://localhost:8443/"), origin("https://127.0.0.1:8443/")));
}

}  // namespace
}  // namespace hm
