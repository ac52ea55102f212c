// UTF-16 to and from UTF-8, as Windows' calls take and give text: letters outside the Basic
// Multilingual Plane as surrogate pairs, and U+FFFD for what has no counterpart.
#include "base/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hm {
namespace {

TEST(Utf16, CarriesEveryLetterAndReplacesWhatIsBroken) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case both_ways[] = {
      {"", u""},
      {"Wow.exe", u"Wow.exe"},
      {"C:\\Игры\\l'été", u"C:\\Игры\\l'été"},
      {"\xF0\x9F\x8E\xAE", u"\U0001F3AE"},  // a surrogate pair
  };
  for (const auto& c : both_ways) {
    EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8) << c.utf8;
  }
  EXPECT_EQ(utf8_to_utf16("a\xFF"
                          "b\xC3"),
            u"a\uFFFDb\uFFFD");
  EXPECT_EQ(utf16_to_utf8(std::u16string(u"a") + char16_t{0xD800} + u"b"), "a\uFFFDb");
  EXPECT_EQ(utf16_to_utf8(std::u16string(1, char16_t{0xDC00})), "\uFFFD");
}

}  // namespace
}  // namespace hm
