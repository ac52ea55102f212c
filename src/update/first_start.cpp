// The watch over a new version's first start, its mark and the roll-back with its one skip.
#include "update/first_start.hpp"

#include "base/atomic_write.hpp"
#include "base/path_text.hpp"
#include "base/read_file.hpp"
#include "update/bundle_install.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStartedMark = ".started";
constexpr std::string_view kSkipFile = "skip";

fs::path started_mark(const BundleLayout& layout, std::string_view version) {
  return layout.versions() / path_from_utf8(version) / path_from_utf8(kStartedMark);
}

// Whether the program passed its first start: the mark before the deadline, while it runs.
bool passes(Platform& platform, const fs::path& mark, const fs::path& program,
            const std::vector<std::string>& args, const StartClock& clock) {
  auto process = platform.start_program(program, args);
  if (!process) {
    return false;
  }
  const auto deadline = clock.now() + kFirstStartDeadline;
  for (;;) {
    // Asked before the mark is looked for: a program that marks and then ends has passed.
    const bool running = platform.program_running(*process);
    std::error_code error;
    if (fs::exists(mark, error)) {
      return true;
    }
    if (!running) {
      return false;
    }
    if (clock.now() >= deadline) {
      platform.stop_program(*process);
      return false;
    }
    clock.wait(kFirstStartPoll);
  }
}

}  // namespace

Result<FirstStart> watch_first_start(Platform& platform, const BundleLayout& kept,
                                     const std::vector<std::string>& args,
                                     const StartClock& clock) {
  std::error_code error;
  const std::string version = utf8_from_path(fs::read_symlink(kept.current(), error).filename());
  // Only a version folder of its own is tried, and removed if it fails: a link bent to name
  // versions/ itself ("versions/", "versions/..") must not take every version with it.
  const bool own_folder = !version.empty() && version != "." && version != "..";
  if (error || !own_folder || version == kept.version) {
    return FirstStart::kKeptStarts;  // nothing new to try: the kept version starts again
  }
  const fs::path mark = started_mark(kept, version);
  fs::remove(mark, error);
  if (passes(platform, mark, kept.current_program(), args, clock)) {
    return FirstStart::kNewRuns;
  }
  if (auto back = switch_current(platform, kept, kept.version); !back) {
    return forward(std::move(back));
  }
  if (auto noted = write_file_atomically(kept.root / path_from_utf8(kSkipFile), version); !noted) {
    return forward(std::move(noted));
  }
  fs::remove_all(kept.versions() / path_from_utf8(version),
                 error);  // tried again from a fresh download
  return FirstStart::kKeptStarts;
}

Result<void> mark_started(const BundleLayout& running) {
  const fs::path mark = started_mark(running, running.version);
  std::error_code error;
  if (fs::exists(mark, error)) {
    return ok();
  }
  return write_file_atomically(mark, "");
}

bool skip_once(const BundleLayout& running, std::string_view offered) {
  const fs::path file = running.root / path_from_utf8(kSkipFile);
  auto skipped = read_whole_file(file, 64);
  if (!skipped) {
    return false;
  }
  std::error_code error;
  fs::remove(file, error);
  return *skipped == offered;
}

}  // namespace hm
