// System errors in the player's words: the common causes in Russian with the system's own text in
// parentheses, whichever category the code comes in, and a general wording for the rest.
#include "base/system_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace hm {
namespace {

TEST(SystemErrorText, WordsTheCommonCausesInRussianAndKeepsTheSystemsText) {
  struct Case {
    int error_number;
    std::string expected;
  };
  const Case cases[] = {
      {ENOSPC, "на диске нет места (No space left on device)"},
      {EDQUOT, "кончилась дисковая квота (Disk quota exceeded)"},
      {EFBIG, "файл больше, чем разрешают диск или система (File too large)"},
      {EACCES, "нет прав доступа (Permission denied)"},
      {EROFS, "диск доступен только для чтения (Read-only file system)"},
      {ETXTBSY, "файл занят другой программой (Text file busy)"},
      {ENOENT, "нет такого файла или папки (No such file or directory)"},
      {ELOOP, "на пути символическая ссылка (Too many levels of symbolic links)"},
      {EIO, "сбой чтения или записи на диске (Input/output error)"},
      {EPROTO, "ошибка системы (Protocol error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(errno_text(c.error_number), c.expected);
    // std::filesystem reports in the system category; the cause is found all the same.
    EXPECT_EQ(system_error_text(std::error_code(c.error_number, std::system_category())),
              c.expected);
  }
}

TEST(SystemErrorText, WordsAFailureOfTheFileSystemLibrary) {
  std::error_code error;
  static_cast<void>(std::filesystem::file_size("/nonexistent/launcher-test", error));
  EXPECT_EQ(system_error_text(error), "нет такого файла или папки (No such file or directory)");
}

}  // namespace
}  // namespace hm
