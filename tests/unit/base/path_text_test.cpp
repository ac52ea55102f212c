// Paths made from UTF-8 reach the system as the same names (a folder created from
// "Игры/Hollowmere Дом'a" lists back as that text), on Linux and on Windows, where the ANSI code
// page would have turned them into other names.
#include "base/path_text.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "base/build_identity.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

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
