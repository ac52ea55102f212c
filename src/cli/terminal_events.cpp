// Drawing events on the terminal, from the typed event: the words of the progress line, or with
// --json the event's one JSON line.
#include "cli/terminal_events.hpp"

#include <iostream>

#include "cli/progress_line.hpp"
#include "commands/event_json.hpp"

namespace hm::cli {

void TerminalEvents::progress(const Progress& p) {
  if (output_ == EventOutput::kJsonLines) {
    print_json(to_json(p, Json{{"event", "progress"}}));
  } else {
    draw(progress_words(p), p.done, p.total);
  }
}

void TerminalEvents::extra(const ExtraProgress& p) {
  if (output_ == EventOutput::kJsonLines) {
    print_json(to_json(p, Json{{"event", "extra"}}));
  } else {
    draw(extra_words(p), p.done, p.total);
  }
}

void TerminalEvents::update(const UpdateProgress& p) {
  if (output_ == EventOutput::kJsonLines) {
    print_json(to_json(p, Json{{"event", "update"}}));
  } else {
    draw(update_words(p), p.done, p.total);
  }
}

void TerminalEvents::print_json(const Json& line) {
  std::lock_guard lock(mutex_);
  std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
}

void TerminalEvents::draw(std::string_view words, std::uint64_t done, std::uint64_t total) {
  if (output_ == EventOutput::kNone) {
    return;
  }
  std::lock_guard lock(mutex_);
  drawn_ = true;
  // Carriage return, the line, then clear whatever a longer previous line left behind.
  const std::string line = fit_to_width(render_progress_line(words, done, total), columns_ - 1);
  if (output_ == EventOutput::kProgressLine) {
    std::cerr << '\r' << line << "\x1b[K" << std::flush;
    return;
  }
  const std::size_t width = character_count(line);
  std::cerr << '\r' << line << std::string(drawn_width_ > width ? drawn_width_ - width : 0, ' ')
            << std::flush;
  drawn_width_ = width;
}

void TerminalEvents::finish() {
  std::lock_guard lock(mutex_);
  if (drawn_) {
    std::cerr << '\n' << std::flush;
    drawn_ = false;
    drawn_width_ = 0;
  }
}

}  // namespace hm::cli
