// The Base64 decoder: RFC 4648's examples and both extra characters decode; anything that is not
// padded standard Base64 is refused rather than half-decoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/base64.hpp"

namespace hm {
namespace {

TEST(Base64Decode, DecodesPaddedStandardBase64) {
  struct Case {
    std::string_view text;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"+/+/", "\xfb\xff\xbf"},
      {"AAAA", std::string(3, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Decode, RefusesWhatIsNotPaddedStandardBase64) {
  for (std::string_view text : {"Zg", "Zg=", "Zm9vY", "Zg=a", "Z===", "====", "Zm9v====", "=Zm9",
                                "Zm9v\n", "Zm 9", "Zm9-", "Zm9_", "Zm9\xc3"}) {
    EXPECT_EQ(base64_decode(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace hm
