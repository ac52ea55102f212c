// The link-refusing file operations on a small tree: a link anywhere below the root stops a
// creation or a removal before it reaches what the link names, a link at the end of a removal
// goes itself, and a path that is not below the root is refused.
#include "base/safe_path.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Every test gets its own temporary tree, built by SetUp: a root with a real folder and a
// directory link in it, and beside the root the outside folder which that link names. The tests
// call the functions with paths at, through or beyond the link, then use outside_untouched to see
// whether anything leaked to the far side.
class SafePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root() / "real");
    temp_.write("outside/keep", "outside");
    fs::create_directory_symlink(outside(), root() / "linked");
  }
  fs::path root() const { return temp_.path() / "root"; }
  fs::path outside() const { return temp_.path() / "outside"; }
  // One entry with its first text: a file made through the link raises the count to two, while a
  // removal or an overwrite fails one of the two checks.
  bool outside_untouched() const {
    return std::distance(fs::directory_iterator(outside()), fs::directory_iterator()) == 1 &&
           test::read_file(outside() / "keep") == "outside";
  }

 private:
  test::TempDir temp_;
};

TEST_F(SafePathTest, CreatesFoldersOnlyWhereNoLinkIsOnTheWay) {
  ASSERT_TRUE(create_folders(root(), root() / "real/a/b"));
  EXPECT_TRUE(fs::is_directory(root() / "real/a/b"));
  EXPECT_TRUE(create_folders(root(), root())) << "the root itself is there";

  for (const fs::path& refused : {root() / "linked", root() / "linked/a/b"}) {
    SCOPED_TRACE(refused);
    auto made = create_folders(root(), refused);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().code, ErrorCode::kDisk);
    EXPECT_NE(made.error().text.find("символическая ссылка"), std::string::npos);
  }
  // The path starts with the root's own text but climbs out through "..", so comparing prefixes
  // alone would let it pass.
  EXPECT_FALSE(create_folders(root(), root() / "../elsewhere"));
  EXPECT_FALSE(fs::exists(root().parent_path() / "elsewhere"));
  EXPECT_TRUE(outside_untouched());
}

TEST_F(SafePathTest, RemovesALinkItselfButNothingThroughOne) {
  EXPECT_FALSE(remove_tree(root(), root() / "linked/keep"));
  EXPECT_FALSE(remove_tree(root(), root())) << "never the root";
  EXPECT_FALSE(remove_tree(root(), outside()));
  EXPECT_TRUE(outside_untouched());

  // A link inside the doomed folder: the recursive removal must delete the entry and not descend,
  // or keep would be lost.
  fs::create_directory_symlink(outside(), root() / "real/inner");
  ASSERT_TRUE(remove_tree(root(), root() / "real"));
  ASSERT_TRUE(remove_tree(root(), root() / "linked"));
  EXPECT_TRUE(remove_tree(root(), root() / "missing")) << "nothing there is fine";
  // symlink_status asks about the entry itself, so even a dangling link would count as left
  // behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "linked")));
  EXPECT_FALSE(fs::exists(root() / "real"));
  EXPECT_TRUE(outside_untouched());
}

TEST_F(SafePathTest, OpensNoFileThroughALinkAtItsName) {
  fs::create_symlink(outside() / "keep", root() / "file");
  for (auto how : {FileOpening::kRead, FileOpening::kAppend, FileOpening::kReplace}) {
    auto opened = open_file_no_follow(root() / "file", how);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().text.find("символическая ссылка"), std::string::npos);
  }
  EXPECT_TRUE(outside_untouched());
  EXPECT_FALSE(check_no_links(root(), root() / "file"));
  // Parts that do not exist yet cannot be links, so they pass.
  EXPECT_TRUE(check_no_links(root(), root() / "real/not/yet"));
}

}  // namespace
}  // namespace hm
