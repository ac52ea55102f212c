// Whole-file reading under a cap: the limit holds at its edge, also for a file that reports no
// size, and a folder is an error.
#include <gtest/gtest.h>

#include <string>

#include "base/read_file.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

TEST(ReadWholeFile, ReadsUpToTheCapAndRefusesOneByteMore) {
  test::TempDir temp;
  const std::string bytes(3 * 65'536 + 5, 'x');  // more than one read of the reader's buffer
  auto path = temp.write("f", bytes);

  auto at_cap = read_whole_file(path, bytes.size());
  ASSERT_TRUE(at_cap) << at_cap.error().text;
  EXPECT_EQ(*at_cap, bytes);

  auto over = read_whole_file(path, bytes.size() - 1);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), (Error{ErrorCode::kDisk, "файл длиннее 196612 байт"}));

  // The kernel reports no size for this file, so only the reading loop can stop it.
  auto sizeless = read_whole_file("/proc/self/maps", 16);
  ASSERT_FALSE(sizeless);
  EXPECT_EQ(sizeless.error().text, "файл длиннее 16 байт");

  EXPECT_FALSE(read_whole_file(temp.path(), 1 << 20)) << "a folder";
  EXPECT_FALSE(read_whole_file(temp.path() / "missing", 1 << 20));
}

}  // namespace
}  // namespace hm
