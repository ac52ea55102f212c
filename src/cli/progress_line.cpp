// Formatting of the progress line, word for word as the window's progress line reads.
#include "cli/progress_line.hpp"

#include <algorithm>

#include "cli/page_words.hpp"
#include "cli/printable.hpp"

namespace hm::cli {

namespace {

constexpr std::size_t kBarWidth = 20;

// " · speed · time left" once a speed is known, else nothing.
std::string pace_words(std::uint64_t done, std::uint64_t total, std::uint64_t speed) {
  if (speed == 0) {
    return "";
  }
  const std::uint64_t left = total > done ? total - done : 0;
  return " · " + speed_words(speed) + " · " + time_left_words(left, speed);
}

}  // namespace

std::string speed_words(std::uint64_t bytes_per_second) {
  return decimal(static_cast<double>(bytes_per_second) * 8 / 1e6, 1) + " Мбит/с";
}

std::string time_left_words(std::uint64_t bytes_left, std::uint64_t bytes_per_second) {
  if (bytes_per_second == 0) {
    return "";
  }
  // Rounded to the nearest second, a half up, without overflow for any 64-bit figures.
  const std::uint64_t rest = bytes_left % bytes_per_second;
  const std::uint64_t seconds =
      bytes_left / bytes_per_second + (rest >= bytes_per_second - rest ? 1 : 0);
  const std::uint64_t hours = seconds / 3600;
  const std::uint64_t minutes = seconds % 3600 / 60;
  if (hours > 0) {
    return "≈ " + std::to_string(hours) + " ч " + std::to_string(minutes) + " мин";
  }
  return "≈ " + std::to_string(std::max<std::uint64_t>(minutes, 1)) + " мин";
}

std::string progress_words(const Progress& progress) {
  const std::string figures = gigabytes(progress.done) + " из " + gigabytes(progress.total) + " ГБ";
  if (progress.phase == "manifest") {
    return "Получаю список файлов…";
  }
  if (progress.phase == "check") {
    return "Проверяю файлы: " + printable(progress.file);
  }
  if (progress.phase == "resume") {
    return "Сверяю уже скачанное: " + figures;
  }
  if (progress.retry) {
    return figures + " · связь прервалась, пробую ещё раз…";
  }
  return figures + pace_words(progress.done, progress.total, progress.speed);
}

std::string extra_words(const ExtraProgress& progress) {
  return "Ставлю «" + printable(progress.title) + "»: " + megabytes(progress.done) + " из " +
         megabytes(progress.total) + " МБ";
}

std::string update_words(const UpdateProgress& progress) {
  std::string line = "Лаунчер " + printable(progress.version) + ": ";
  if (progress.total > 0 && progress.done >= progress.total) {
    return line + "Устанавливаю и перезапускаю…";
  }
  if (progress.total > 0) {
    return line + decimal(static_cast<double>(progress.done) / 1e6, 1) + " из " +
           decimal(static_cast<double>(progress.total) / 1e6, 1) + " МБ";
  }
  return line + "Скачиваю…";
}

std::string render_progress_line(std::string_view words, std::uint64_t done, std::uint64_t total) {
  if (total == 0) {
    return std::string(words);
  }
  done = std::min(done, total);
  // Whole percent and filled cells, computed without overflow for any 64-bit size.
  auto share = [&](std::uint64_t scale) {
    return static_cast<std::uint64_t>(static_cast<long double>(done) * scale / total);
  };
  std::string bar(kBarWidth, '.');
  std::fill_n(bar.begin(), share(kBarWidth), '#');
  return "[" + bar + "] " + std::to_string(share(100)) + " %  " + std::string(words);
}

namespace {

bool starts_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

std::string fit_to_width(std::string line, std::size_t columns) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (starts_character(line[i]) && ++characters > columns) {
      line.resize(i);
      break;
    }
  }
  return line;
}

std::size_t character_count(std::string_view line) {
  return static_cast<std::size_t>(std::ranges::count_if(line, starts_character));
}

}  // namespace hm::cli
