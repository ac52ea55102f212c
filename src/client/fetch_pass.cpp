// The run's transfers: a few workers take files from the list in order; each file is fetched
// with the retry rules, renamed into place and recorded.
#include "client/fetch_pass.hpp"

#include <algorithm>
#include <fstream>
#include <thread>

#include "client/client_url.hpp"
#include "client/fetcher.hpp"
#include "client/inspect.hpp"

namespace hm {

namespace fs = std::filesystem;

FetchPass::FetchPass(Context& context, fs::path client_dir, std::string token, LocalState& state,
                     ProgressTracker& tracker)
    : context_(context),
      client_dir_(std::move(client_dir)),
      token_(std::move(token)),
      tracker_(tracker),
      state_(state) {}

Result<void> FetchPass::run(const std::vector<ManifestFile>& files) {
  if (files.empty()) {
    return ok();
  }
  {
    std::vector<std::jthread> workers;
    const std::size_t count = std::min(kMaxTransfers, files.size());
    running_workers_ = count;  // before any worker starts, so no lock is needed yet
    for (std::size_t i = 0; i < count; ++i) {
      workers.emplace_back([this, &files] {
        work(files);
        std::lock_guard lock(state_mutex_);
        --running_workers_;
        state_changed_.notify_all();
      });
    }
    save_while_fetching();
  }  // joined here: no worker touches a file after run() returns
  static_cast<void>(save_state(client_dir_, state_));
  if (failure_) {
    return fail(*failure_);
  }
  return ok();
}

void FetchPass::save_while_fetching() {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> last_save;
  std::unique_lock lock(state_mutex_);
  while (running_workers_ > 0) {
    if (!unsaved_) {
      state_changed_.wait(lock);
    } else if (last_save && Clock::now() - *last_save < kSaveInterval) {
      state_changed_.wait_until(lock, *last_save + kSaveInterval);
    } else {
      static_cast<void>(save_state(client_dir_, state_));
      unsaved_ = false;
      last_save = Clock::now();
    }
  }
}

void FetchPass::work(const std::vector<ManifestFile>& files) {
  // Each worker has its own client: a client serves one thread and keeps its connection.
  auto http = http_client(context_);
  if (!http) {
    report_failure(http.error());
    return;
  }
  while (auto index = take_next(files.size())) {
    auto fetched = fetch_one(*http, files[*index]);
    if (!fetched) {
      report_failure(std::move(fetched.error()));
      return;
    }
  }
}

std::optional<std::size_t> FetchPass::take_next(std::size_t count) {
  std::lock_guard lock(queue_mutex_);
  if (failure_ || next_ == count) {
    return std::nullopt;
  }
  return next_++;
}

void FetchPass::report_failure(std::string text) {
  {
    std::lock_guard lock(queue_mutex_);
    if (failure_) {
      return;  // an abandoned task's own ending says nothing new
    }
    failure_ = std::move(text);
  }
  abandon_.raise();
}

Result<void> FetchPass::fetch_one(HttpClient& http, const ManifestFile& file) {
  const fs::path final_path = client_file(client_dir_, file.path);
  std::error_code error;
  fs::create_directories(final_path.parent_path(), error);
  if (error) {
    return fail(error.message());
  }
  fs::path part = final_path;
  part += ".part";
  auto fetched = fetch_with_retries(http, file, part);
  if (!fetched) {
    return fetched;
  }
  return place(file, part, final_path);
}

Result<void> FetchPass::fetch_with_retries(HttpClient& http, const ManifestFile& file,
                                           const fs::path& part) {
  const FetchJob job{
      .http = http,
      .url = client_file_url(context_.realm.site_origin, file.path),
      .token = token_,
      .part = part,
      .file = file,
      .pause = context_.state.pause,
      .abandon = &abandon_.flag(),
      .sink = [this, &file](std::uint64_t bytes,
                            bool fresh) { tracker_.report(file.path, bytes, fresh); },
      .pace_bytes_per_second = context_.tunables.pace_bytes_per_second,
  };
  // One count serves both kinds of failure: a digest failure after any earlier failure is final.
  unsigned failures = 0;
  while (true) {
    auto fetched = fetch_file(job);
    if (fetched) {
      return ok();
    }
    const std::string& text = fetched.error();
    if (abandon_.raised() || is_paused(text) || is_auth_error(text)) {
      return fetched;
    }
    if (is_hash_error(text)) {
      if (failures > 0) {
        // The player reads "Файл … пришёл повреждённым." without the marker.
        return fail(text.substr(std::min(text.size(), kHashMarker.size() + 1)));
      }
      std::error_code ignored;
      fs::remove(part, ignored);
      failures = 1;
    } else {
      ++failures;
      if (failures >= kMaxTries || !back_off(failures)) {
        return fetched;
      }
    }
    tracker_.restart_file(file.path);
  }
}

bool FetchPass::back_off(unsigned failures) {
  const std::chrono::seconds wait(1U << std::min(failures, 5U));
  if (context_.tunables.retry_sleeper) {
    context_.tunables.retry_sleeper(wait);
    return !abandon_.raised();
  }
  return abandon_.wait_for(wait);
}

Result<void> FetchPass::place(const ManifestFile& file, const fs::path& part,
                              const fs::path& final_path) {
  std::error_code error;
  // fetch_file proves an empty file without creating its ".part"; it is created here.
  if (file.size == 0 && !fs::exists(part, error)) {
    std::ofstream{part, std::ios::binary};
  }
  // rename replaces an earlier file at the final path in one step.
  fs::rename(part, final_path, error);
  if (error) {
    return fail("Не удалось сохранить " + file.path + ": " + error.message());
  }
  const std::uint64_t mtime = file_mtime_seconds(final_path);
  tracker_.finish_file(file.path, file.size);
  std::lock_guard lock(state_mutex_);
  state_.verified[file.path] = {file.size, mtime, file.sha256};
  unsaved_ = true;
  state_changed_.notify_all();
  return ok();
}

}  // namespace hm
