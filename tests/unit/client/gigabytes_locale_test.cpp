// The free-space wording under a Russian locale, which writes decimals with a comma. The locale
// is compiled for the test with localedef, which only the Linux build has.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"
#include "transfer/disk_space.hpp"

namespace hm {
namespace {

// The window runs under the player's locale; a Russian one writes decimals with a comma.
TEST(GigabytesText, RoundsUpToOneDecimalWithAPointWhateverTheLocale) {
  test::TempDir locales;
  const std::string compile = "localedef -i ru_RU -f UTF-8 " +
                              (locales.path() / "ru_RU.UTF-8").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << "the locales package provides localedef";
  ::setenv("LOCPATH", locales.path().c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"), nullptr);
  char comma[8];
  std::snprintf(comma, sizeof comma, "%.1f", 1.5);
  EXPECT_STREQ(comma, "1,5") << "the test's locale writes a comma";

  const std::vector<std::pair<std::uint64_t, std::string>> cases{{0, "0.0"},
                                                                 {1, "0.1"},
                                                                 {100'000'000, "0.1"},
                                                                 {100'000'001, "0.2"},
                                                                 {16'200'000'000, "16.2"},
                                                                 {16'200'000'001, "16.3"},
                                                                 {1'000'000'000'000, "1000.0"},
                                                                 {UINT64_MAX, "18446744073.8"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(gigabytes_text(bytes), text) << bytes;
  }
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace hm
