// Windows' error codes in the player's words: the system category maps each to its portable cause,
// worded as on Linux, with Windows' own text in parentheses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/windows_text.hpp"

namespace hm {
namespace {

// The words before Windows' own text.
std::string cause_of(const std::string& text) {
  return text.substr(0, text.find(" ("));
}

TEST(WindowsErrorText, WordsTheCommonCausesInRussian) {
  struct Case {
    DWORD code;
    std::string cause;
  };
  const Case cases[] = {
      {ERROR_DISK_FULL, "на диске нет места"},
      {ERROR_HANDLE_DISK_FULL, "на диске нет места"},
      {ERROR_ACCESS_DENIED, "нет прав доступа"},
      {ERROR_FILE_NOT_FOUND, "нет такого файла или папки"},
      {ERROR_PATH_NOT_FOUND, "нет такого файла или папки"},
      {ERROR_ALREADY_EXISTS, "такой файл уже есть"},
      {ERROR_DIR_NOT_EMPTY, "папка не пуста"},
      {ERROR_NOT_SAME_DEVICE, "файл на другом диске"},
      {ERROR_SHARING_VIOLATION, "файл занят другой программой"},
      {ERROR_INVALID_FUNCTION, "ошибка системы"},  // no portable cause; 1 is also EPERM
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string text = windows_error_text(c.code);
    EXPECT_EQ(cause_of(text), c.cause);
    EXPECT_TRUE(text.ends_with(")") && text.size() > c.cause.size() + 3) << text;
  }
}

TEST(WindowsErrorText, WordsAFailureOfTheFileSystemLibrary) {
  std::error_code error;
  static_cast<void>(std::filesystem::file_size("C:\\nonexistent\\launcher-test", error));
  EXPECT_EQ(cause_of(system_error_text(error)), "нет такого файла или папки");
}

}  // namespace
}  // namespace hm
