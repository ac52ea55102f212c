// The terminal's Events: a progress line redrawn in place on stderr, JSON lines on stdout with
// --json, or nothing when stderr is not a terminal. Any thread may send.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/events.hpp"

namespace hm::cli {

enum class EventOutput { kNone, kProgressLine, kJsonLines };

class TerminalEvents final : public Events {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `columns` is the terminal's width; the progress line stays one character narrower.
  explicit TerminalEvents(EventOutput output, std::size_t columns = 80,
                          Clock clock = std::chrono::steady_clock::now)
      : output_(output), columns_(columns), clock_(std::move(clock)) {}

  void progress(const Progress& progress) override;
  void extra(const ExtraProgress& progress) override;
  void update(const UpdateProgress& progress) override;

  // Ends a progress line that was drawn, so that what follows starts on a line of its own.
  void finish();

 private:
  // With --json: prints the event as one line and answers true.
  bool print_json(std::string_view name, const Json& payload);
  // Redraws the line of the stream `key` (a phase, a title, a version) with `words` given the
  // event's speed, or one measured here while the event has none.
  using Words = std::function<std::string(std::uint64_t speed)>;
  void draw(std::string key, std::uint64_t done, std::uint64_t total, std::uint64_t speed,
            const Words& words);

  EventOutput output_;
  std::size_t columns_;
  Clock clock_;
  std::mutex mutex_;
  bool drawn_ = false;
  std::string key_;
  std::chrono::steady_clock::time_point last_draw_{};
  // Where the speed of events without a speed of their own is measured from.
  std::chrono::steady_clock::time_point rate_start_{};
  std::uint64_t rate_start_done_ = 0;
};

}  // namespace hm::cli
