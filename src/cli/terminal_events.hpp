// The terminal's Events: a progress line redrawn in place on stderr (its rest cleared with an
// escape sequence, or overwritten with spaces on a console without them), JSON lines on stdout
// with --json, or nothing when stderr is not a terminal. Each event is drawn as it comes: the core
// already sends them at most once per interval, with the speed it measured (0: none shown). Any
// thread may send.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

#include "base/json.hpp"
#include "core/events.hpp"

namespace hm::cli {

enum class EventOutput {
  kNone,
  kProgressLine,  // "\r", the line, "\x1b[K"
  kPlainLine,     // "\r", the line, spaces over what the previous line left
  kJsonLines,
};

class TerminalEvents final : public Events {
 public:
  // `columns` is the terminal's width; the progress line stays one character narrower.
  explicit TerminalEvents(EventOutput output, std::size_t columns = 80)
      : output_(output), columns_(columns) {}

  void progress(const Progress& progress) override;
  void extra(const ExtraProgress& progress) override;
  void update(const UpdateProgress& progress) override;

  // Ends a progress line that was drawn, so that what follows starts on a line of its own.
  void finish();

 private:
  // Prints one JSON line: "event", then the payload's members.
  void print_json(const Json& line);
  // Redraws the line with `words` and the bar of `done` of `total`.
  void draw(std::string_view words, std::uint64_t done, std::uint64_t total);

  EventOutput output_;
  std::size_t columns_;
  std::mutex mutex_;
  bool drawn_ = false;
  std::size_t drawn_width_ = 0;  // characters of the line on the screen
};

}  // namespace hm::cli
