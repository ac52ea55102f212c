// Drawing events on the terminal. Redraws are limited to ten a second, except when the stream
// changes or a transfer completes, so a fast download does not flood the terminal.
#include "cli/terminal_events.hpp"

#include <iostream>

#include "cli/progress_line.hpp"

namespace hm::cli {

namespace {

// Sends each event either to stdout as a JSON line or to the redrawn progress line on stderr. JSON
// events are all printed, while drawing drops events that come too soon. One mutex guards the
// output and the drawing state, so events from several threads do not mix.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

void TerminalEvents::progress(const Progress& p) {
  if (!print_json("progress", to_json(p))) {
    draw(p.phase, p.done, p.total, p.speed,
         [&p](std::uint64_t speed) { return progress_words(p, speed); });
  }
}

void TerminalEvents::extra(const ExtraProgress& p) {
  if (!print_json("extra", to_json(p))) {
    draw(p.title, p.done, p.total, 0, [&p](std::uint64_t speed) { return extra_words(p, speed); });
  }
}

void TerminalEvents::update(const UpdateProgress& p) {
  if (!print_json("update", to_json(p))) {
    draw(p.version, p.done, p.total, 0, [&p](std::uint64_t) { return update_words(p); });
  }
}

bool TerminalEvents::print_json(std::string_view name, const Json& payload) {
  if (output_ != EventOutput::kJsonLines) {
    return false;
  }
  Json line{{"event", name}};
  for (const auto& [key, value] : payload.items()) {
    line[key] = value;
  }
  std::lock_guard lock(mutex_);
  std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
  return true;
}

// `words` runs with the mutex held, so it must not call back into this object.
void TerminalEvents::draw(std::string key, std::uint64_t done, std::uint64_t total,
                          std::uint64_t speed, const Words& words) {
  if (output_ == EventOutput::kNone) {
    return;
  }
  std::lock_guard lock(mutex_);
  auto now = clock_();
  // After `finish` the next event counts as new even with the same key, so it is drawn at once and
  // measured afresh.
  bool new_key = !drawn_ || key != key_;
  if (new_key) {
    key_ = std::move(key);
    rate_start_ = now;
    // Bytes already present when the stream starts are left out of the measured speed.
    rate_start_done_ = done;
  }
  bool complete = total != 0 && done >= total;
  if (!new_key && !complete && now - last_draw_ < kRedrawInterval) {
    return;
  }
  if (speed == 0 && done > rate_start_done_) {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - rate_start_);
    // Waiting a full second avoids wild early figures and division by zero. Going from 1,000,000
    // to 6,000,000 bytes in 2000 ms gives 2,500,000 per second.
    if (elapsed >= std::chrono::seconds(1)) {
      speed = (done - rate_start_done_) * 1000 / static_cast<std::uint64_t>(elapsed.count());
    }
  }
  last_draw_ = now;
  drawn_ = true;
  // Carriage return, the line, then clear whatever a longer previous line left behind.
  std::cerr << '\r' << fit_to_width(render_progress_line(words(speed), done, total), columns_ - 1)
            << "\x1b[K" << std::flush;
}

void TerminalEvents::finish() {
  std::lock_guard lock(mutex_);
  if (drawn_) {
    std::cerr << '\n' << std::flush;
    // Makes a second call print nothing.
    drawn_ = false;
  }
}

}  // namespace hm::cli
