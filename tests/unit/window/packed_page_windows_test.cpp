// The page as hollowmere.exe carries it: every file the build assembled into the page folder (its
// list, page.files) is a resource of the program, found by the path the address rules give for
// its address and holding the folder's bytes; an address of no page file finds nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "window/page_files_windows.hpp"
#include "window/page_policy.hpp"

namespace hm::window {
namespace {

const std::filesystem::path kPageDir = HOLLOWMERE_PAGE_DIR;
const std::filesystem::path kPageList = HOLLOWMERE_PAGE_LIST;

std::string folder_bytes(const std::string& relative) {
  std::ifstream file(kPageDir / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(PackedPage, EveryPageFileIsPackedWithItsBytes) {
  std::set<std::string> packed;
  for (const PackedFile& file : packed_files()) {
    packed.insert(std::string(file.path));
  }
  std::set<std::string> listed;
  std::ifstream list(kPageList);
  for (std::string relative; std::getline(list, relative);) {
    if (relative.empty()) {
      continue;
    }
    const std::string address = std::string(kWebView2PageOrigin) + relative;
    const auto path = packed_path(kWebView2PageOrigin, address);
    ASSERT_TRUE(path) << address;
    listed.insert(*path);
    const auto bytes = packed_file(*path);
    ASSERT_TRUE(bytes) << *path;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
              folder_bytes(relative))
        << *path;
  }
  EXPECT_EQ(packed, listed);
  EXPECT_TRUE(packed.contains("/page/index.html"));
}

TEST(PackedPage, FindsNothingForAnAddressOfNoPageFile) {
  for (const char* path : {"/page/missing.html", "/page/art", "/page/", "/index.html", ""}) {
    EXPECT_FALSE(packed_file(path)) << path;
  }
}

}  // namespace
}  // namespace hm::window
