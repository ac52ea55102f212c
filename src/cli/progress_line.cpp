// Formatting of the progress line.
#include "cli/progress_line.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace hm::cli {

namespace {

constexpr std::size_t kBarWidth = 20;

}  // namespace

std::string format_bytes(std::uint64_t bytes) {
  if (bytes < 1024) {
    return std::to_string(bytes) + " B";
  }
  constexpr std::array<const char*, 3> kUnits{"KB", "MB", "GB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 2 ? "%.2f %s" : "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string format_duration(std::uint64_t seconds) {
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%llus", static_cast<unsigned long long>(seconds));
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

std::string render_progress_line(const ProgressView& view) {
  std::string line(view.label);
  if (view.total == 0) {
    line += "  " + format_bytes(view.done);
  } else {
    std::uint64_t done = std::min(view.done, view.total);
    // Whole percent and filled cells, computed without overflow for any 64-bit size.
    auto share = [&](std::uint64_t scale) {
      return static_cast<std::uint64_t>(static_cast<long double>(done) * scale / view.total);
    };
    std::string bar(kBarWidth, '.');
    std::fill_n(bar.begin(), share(kBarWidth), '#');
    line += "  [" + bar + "]  " + std::to_string(share(100)) + "%  " + format_bytes(view.done) +
            " / " + format_bytes(view.total);
    if (view.speed > 0) {
      std::uint64_t remaining = view.total - done;
      line += "  " + format_bytes(view.speed) + "/s  " +
              format_duration(remaining / view.speed + (remaining % view.speed != 0 ? 1 : 0)) +
              " left";
    }
  }
  return line;
}

std::string fit_to_width(std::string line, std::size_t columns) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    bool continuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
    if (!continuation && ++characters > columns) {
      line.resize(i);
      break;
    }
  }
  return line;
}

}  // namespace hm::cli
