// The one-line progress display of the terminal: pure formatting of sizes, speed and time left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hm::cli {

// "512 B", "3.4 KB", "850.0 MB", "16.20 GB" (powers of 1024).
std::string format_bytes(std::uint64_t bytes);
// "42s", "7:05", "1:02:03".
std::string format_duration(std::uint64_t seconds);

struct ProgressView {
  std::string_view label;  // download phase or improvement title or launcher version
  std::uint64_t done = 0;
  std::uint64_t total = 0;  // 0 while unknown
  std::uint64_t speed = 0;  // bytes per second, 0 while unknown
};

// The line without the carriage return, e.g.
// "download  [######..............]  31%  5.02 GB / 16.20 GB  9.5 MB/s  20:12 left".
std::string render_progress_line(const ProgressView& view);

// The line cut to at most `columns` characters (UTF-8 aware), so a redraw never wraps.
std::string fit_to_width(std::string line, std::size_t columns);

}  // namespace hm::cli
