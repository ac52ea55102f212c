// The progress line: the window's words for the event, after a bar.
#include "cli/progress_line.hpp"

#include <algorithm>

#include "cli/format.hpp"
#include "cli/printable.hpp"
#include "cli/words.hpp"

namespace hm::cli {

namespace {

constexpr std::size_t kBarWidth = 20;

}  // namespace

std::string progress_words(const Progress& progress) {
  Progress shown = progress;
  shown.file = printable(progress.file);
  // Where progress_line gives nullopt, the figures alone stand in for its words.
  return progress_line(shown).value_or(gigabytes_of(progress.done, progress.total));
}

std::string extra_words(const ExtraProgress& progress) {
  ExtraProgress shown = progress;
  shown.title = printable(progress.title);
  return extra_line(shown);
}

std::string update_words(const UpdateProgress& progress) {
  return fill(word({"update", "line"}),
              {{"version", printable(progress.version)}, {"line", update_line(progress)}});
}

std::string render_progress_line(std::string_view words, std::uint64_t done, std::uint64_t total) {
  // An unknown total leaves out the bar and also keeps share() from dividing by zero.
  if (total == 0) {
    return std::string(words);
  }
  // Without this limit a `done` above `total` would make fill_n write past the end of the bar.
  done = std::min(done, total);
  // Whole percent and filled cells, computed without overflow for any 64-bit size.
  auto share = [&](std::uint64_t scale) {
    // The fraction is dropped: 5 of 16 gives 6.25 cells and 31.25 percent, shown as 6 cells and 31
    // %.
    return static_cast<std::uint64_t>(static_cast<long double>(done) * scale / total);
  };
  std::string bar(kBarWidth, '.');
  std::fill_n(bar.begin(), share(kBarWidth), '#');
  return "[" + bar + "] " + std::to_string(share(100)) + " %  " + std::string(words);
}

namespace {

bool starts_character(char byte) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so every other byte begins a character: of
  // the two bytes D0 AF, D0 counts and AF does not.
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

std::string fit_to_width(std::string line, std::size_t columns) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // The cut falls on the first byte of the first character too many, so a multi-byte character
    // is never split; with 0 columns the line becomes empty.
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
