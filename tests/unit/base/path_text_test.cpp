// Text and file names: UTF-16 both ways, and paths made from UTF-8 reaching the system as the
// same names (a folder created from "Игры/Hollowmere Дом'a" lists back as that text), on Linux
// and on Windows, where the ANSI code page would have turned them into other names.
#include "base/path_text.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "base/build_identity.hpp"
#include "base/unicode.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

TEST(Utf16, ConvertsBothWaysAndReplacesWhatCannotBeConverted) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Case> both_ways{
      {"", u""},
      {"Wow.exe", u"Wow.exe"},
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
       "b",
       u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // an overlong "/" is no separator
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xE2\x82", u"\uFFFD\uFFFD"},            // cut short
  };
  for (const auto& c : from_utf8) {
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
  }
  EXPECT_EQ(utf8_from_utf16(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\uFFFDb");
  EXPECT_EQ(utf8_from_utf16(std::u16string(1, char16_t(0xDC00))), "\uFFFD");
  EXPECT_EQ(utf8_from_utf16(std::u16string{char16_t(0xDBFF), char16_t(0xD800)}), "\uFFFD\uFFFD");
}

TEST(PathText, NamesReachTheSystemAsTheyAreWritten) {
  const std::string folder = "Игры/Hollowmere Дом'a";
  const fs::path path = path_from_utf8(folder);
  // libstdc++'s own UTF-8 reading is the witness: the same components, in any separator.
  EXPECT_EQ(path, fs::path(u8"Игры/Hollowmere Дом'a"));
  EXPECT_EQ(utf8_from_path(path.filename()), "Hollowmere Дом'a");
  EXPECT_EQ(utf8_from_path(path.parent_path()), "Игры");
  EXPECT_EQ(path_from_utf8(utf8_from_path(path)), path);

  test::TempDir temp;
  const fs::path made = temp.path() / path_from_utf8(folder);
  fs::create_directories(made);
  std::ofstream(made / path_from_utf8("Grüße \U0001F600.txt")) << "x";
  std::vector<std::string> listed;
  for (const auto& entry : fs::directory_iterator(temp.path() / path_from_utf8("Игры"))) {
    listed.push_back(utf8_from_path(entry.path().filename()));
  }
  EXPECT_EQ(listed, std::vector<std::string>{"Hollowmere Дом'a"});
  EXPECT_TRUE(fs::is_regular_file(temp.path() / path_from_utf8(folder + "/Grüße \U0001F600.txt")));
}

// Linux names are bytes, kept as they are; Windows' are UTF-16 with '\' between components.
TEST(PathText, KeepsWhatEachSystemCanHold) {
  struct Case {
    std::string text;
    std::string on_linux;
    std::string on_windows;
  };
  const std::vector<Case> cases{
      {"C:/Games/Hollowmere", "C:/Games/Hollowmere", "C:\\Games\\Hollowmere"},
      {"a\xFF"
       "b",
       "a\xFF"
       "b",
       "a\uFFFDb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_from_path(path_from_utf8(c.text)),
              build::kForWindows ? c.on_windows : c.on_linux);
  }
}

}  // namespace
}  // namespace hm
