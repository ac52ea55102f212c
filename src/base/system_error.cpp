// The causes a player meets on the way to files and programs, each in a few Russian words.
#include "base/system_error.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/build_identity.hpp"

namespace hm {

namespace {

// Keyed by errno value; a system's own code is first mapped to its portable condition.
constexpr std::pair<int, std::string_view> kCauses[] = {
    {ENOSPC, "на диске нет места"},
#ifdef EDQUOT  // not in Windows' C library, whose quota error has no errno of its own
    {EDQUOT, "кончилась дисковая квота"},
#endif
    {EFBIG, "файл больше, чем разрешают диск или система"},
    {EACCES, "нет прав доступа"},
    {EPERM, "нет прав доступа"},
    {EROFS, "диск доступен только для чтения"},
    {EBUSY, "файл занят другой программой"},
    {ETXTBSY, "файл занят другой программой"},
    {ENOENT, "нет такого файла или папки"},
    {EEXIST, "такой файл уже есть"},
    {ENOTDIR, "часть пути — не папка"},
    {EISDIR, "на этом месте папка, а не файл"},
    {ENOTEMPTY, "папка не пуста"},
    {EIO, "сбой чтения или записи на диске"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {ELOOP, "на пути символическая ссылка"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {ENOMEM, "не хватает памяти"},
    {EXDEV, "файл на другом диске"},
    {ENODEV, "устройство недоступно"},
    {ENXIO, "устройство недоступно"},
};

}  // namespace

std::string system_error_text(const std::error_code& error) {
  std::string_view cause = "ошибка системы";
  // A code without a portable condition stays in the system category: on POSIX an errno value
  // all the same (EDQUOT), on Windows a Windows code, whose numbers mean other things.
  const std::error_condition condition = error.default_error_condition();
  if (condition.category() == std::generic_category() ||
      (condition.category() == std::system_category() && !build::kForWindows)) {
    const auto* found =
        std::ranges::find(kCauses, condition.value(), &std::pair<int, std::string_view>::first);
    if (found != std::end(kCauses)) {
      cause = found->second;
    }
  }
  return std::string(cause) + " (" + error.message() + ")";
}

std::string errno_text(int error_number) {
  return system_error_text(std::error_code(error_number, std::generic_category()));
}

}  // namespace hm
