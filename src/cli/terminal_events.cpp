// Drawing events on the terminal. Redraws are limited to ten a second, except when the label
// changes or a transfer completes, so a fast download does not flood the terminal.
#include "cli/terminal_events.hpp"

#include <iostream>

#include "cli/progress_line.hpp"

namespace hm::cli {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::uint64_t u64_member(const Json& payload, const char* name) {
  auto it = payload.find(name);
  return it != payload.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

std::string text_member(const Json& payload, const char* name) {
  auto it = payload.find(name);
  return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void TerminalEvents::emit(std::string_view name, const Json& payload) {
  if (output_ == EventOutput::kJsonLines) {
    Json line{{"event", name}};
    for (const auto& [key, value] : payload.items()) {
      line[key] = value;
    }
    std::lock_guard lock(mutex_);
    std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
    return;
  }
  if (output_ == EventOutput::kNone) {
    return;
  }
  if (name == "progress") {
    draw(text_member(payload, "phase"), u64_member(payload, "done"), u64_member(payload, "total"),
         u64_member(payload, "speed"));
  } else if (name == "extra") {
    draw(text_member(payload, "title"), u64_member(payload, "done"), u64_member(payload, "total"),
         0);
  } else if (name == "update") {
    draw("launcher " + text_member(payload, "version"), u64_member(payload, "done"),
         u64_member(payload, "total"), 0);
  }
}

void TerminalEvents::draw(std::string label, std::uint64_t done, std::uint64_t total,
                          std::uint64_t speed) {
  std::lock_guard lock(mutex_);
  auto now = clock_();
  bool new_label = !drawn_ || label != label_;
  if (new_label) {
    label_ = std::move(label);
    rate_start_ = now;
    rate_start_done_ = done;
  }
  bool complete = total != 0 && done >= total;
  if (!new_label && !complete && now - last_draw_ < kRedrawInterval) {
    return;
  }
  if (speed == 0 && done > rate_start_done_) {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - rate_start_);
    if (elapsed >= std::chrono::seconds(1)) {
      speed = (done - rate_start_done_) * 1000 / static_cast<std::uint64_t>(elapsed.count());
    }
  }
  last_draw_ = now;
  drawn_ = true;
  // Carriage return, the line, then clear whatever a longer previous line left behind.
  std::cerr << '\r'
            << fit_to_width(render_progress_line({label_, done, total, speed}), columns_ - 1)
            << "\x1b[K" << std::flush;
}

void TerminalEvents::finish() {
  std::lock_guard lock(mutex_);
  if (drawn_) {
    std::cerr << '\n' << std::flush;
    drawn_ = false;
  }
}

}  // namespace hm::cli
