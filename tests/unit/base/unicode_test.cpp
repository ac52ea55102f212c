// UTF-16 to and from UTF-8, as Windows' calls take and give text: letters outside the Basic
// Multilingual Plane as surrogate pairs, and U+FFFD for what has no counterpart.
#include "base/unicode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hm {
namespace {

TEST(Utf16, ConvertsBothWaysAndReplacesWhatCannotBeConverted) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Case> both_ways{
      {"", u""},
      {"Wow.exe", u"Wow.exe"},
      {"C:\\Игры\\l'été", u"C:\\Игры\\l'été"},
      {"Игры/Hollowmere Дом'a", u"Игры/Hollowmere Дом'a"},
      {"Grüße €", u"Grüße €"},
      {"\U0001F600 \U0010FFFF", u"\U0001F600 \U0010FFFF"},  // surrogate pairs
  };
  for (const auto& c : both_ways) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
    EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8);
  }
  const std::vector<Case> from_utf8{
      {"a\xFF"
       "b\xC3",
       u"a\uFFFDb\uFFFD"},                      // a stray byte, and one cut short at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // an overlong "/" is no separator
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xE2\x82", u"\uFFFD\uFFFD"},            // cut short
  };
  for (const auto& c : from_utf8) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
  }
  const std::vector<Case> from_utf16{
      {"a\uFFFDb", std::u16string(u"a") + char16_t(0xD800) + u"b"},  // a lone high surrogate
      {"\uFFFD", std::u16string(1, char16_t(0xDC00))},               // a lone low surrogate
      {"\uFFFD\uFFFD", std::u16string{char16_t(0xDBFF), char16_t(0xD800)}},  // two highs
  };
  for (const auto& c : from_utf16) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8);
  }
}

}  // namespace
}  // namespace hm
