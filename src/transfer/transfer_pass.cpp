// A job's transfers: a few workers take items from the list in order; each is fetched with the
// retry rules, renamed into place and reported.
#include "transfer/transfer_pass.hpp"

#include <algorithm>
#include <fstream>
#include <thread>

#include "base/system_error.hpp"

namespace hm {

namespace fs = std::filesystem;

TransferPass::TransferPass(Context& context, const std::atomic<bool>& cancel,
                           ProgressTracker& tracker, Hooks hooks, RetryPolicy policy,
                           std::size_t transfers)
    : context_(context),
      cancel_(cancel),
      tracker_(tracker),
      hooks_(std::move(hooks)),
      policy_(policy),
      transfers_(std::clamp<std::size_t>(transfers, 1, kMaxTransfers)) {}

Result<void> TransferPass::run(std::size_t count, const MakeItem& make_item) {
  if (count == 0) {
    return ok();
  }
  {
    std::vector<std::jthread> workers;
    const std::size_t transfers = std::min(transfers_, count);
    running_workers_ = transfers;  // before any worker starts, so no lock is needed yet
    for (std::size_t i = 0; i < transfers; ++i) {
      workers.emplace_back([this, count, &make_item] {
        work(count, make_item);
        std::lock_guard lock(placed_mutex_);
        --running_workers_;
        placed_changed_.notify_all();
      });
    }
    flush_while_fetching();
  }  // joined here: no worker touches a file after run() returns
  if (hooks_.flush) {
    hooks_.flush();
  }
  if (failure_) {
    return fail(*failure_);
  }
  return ok();
}

void TransferPass::flush_while_fetching() {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> last_flush;
  std::unique_lock lock(placed_mutex_);
  while (running_workers_ > 0) {
    if (!unflushed_) {
      placed_changed_.wait(lock);
    } else if (last_flush && Clock::now() - *last_flush < kFlushInterval) {
      placed_changed_.wait_until(lock, *last_flush + kFlushInterval);
    } else {
      unflushed_ = false;
      lock.unlock();
      if (hooks_.flush) {
        hooks_.flush();
      }
      lock.lock();
      last_flush = Clock::now();
    }
  }
}

void TransferPass::work(std::size_t count, const MakeItem& make_item) {
  // Each worker has its own client: a client serves one thread and keeps its connection.
  auto http = http_client(context_);
  if (!http) {
    report_failure(std::move(http).error());
    return;
  }
  while (auto index = take_next(count)) {
    auto fetched = fetch_one(*http, make_item(*index));
    if (!fetched) {
      report_failure(std::move(fetched).error());
      return;
    }
  }
}

std::optional<std::size_t> TransferPass::take_next(std::size_t count) {
  std::lock_guard lock(queue_mutex_);
  if (failure_ || next_ == count) {
    return std::nullopt;
  }
  return next_++;
}

void TransferPass::report_failure(Error error) {
  {
    std::lock_guard lock(queue_mutex_);
    if (failure_) {
      return;  // an abandoned transfer's own ending says nothing new
    }
    failure_ = std::move(error);
  }
  abandon_.raise();
}

Result<void> TransferPass::fetch_one(HttpClient& http, const TransferItem& item) {
  std::error_code error;
  fs::create_directories(item.final_path.parent_path(), error);
  if (error) {
    return fail(ErrorCode::kDisk,
                "Не удалось создать папку для " + item.name + ": " + system_error_text(error));
  }
  auto fetched = fetch_with_retries(http, item);
  if (!fetched) {
    return fetched;
  }
  return place(item);
}

Result<void> TransferPass::fetch_with_retries(HttpClient& http, const TransferItem& item) {
  const FetchJob job{
      .http = http,
      .item = item,
      .cancel = cancel_,
      .abandon = &abandon_.flag(),
      .sink = [this, &item](std::uint64_t bytes,
                            bool fresh) { tracker_.report(item.name, bytes, fresh); },
      .read_back = [this, &item] { tracker_.read_back(item.name); },
      .restart = [this, &item] { tracker_.restart_file(item.name); },
      .pacer = &context_.state.pacer,
      .pace_bytes_per_second = context_.tunables.pace_bytes_per_second,
      .pace_sharers = transfers_,
  };
  // One count serves every kind of failure: where damage is refetched at once, damage after any
  // earlier failure is final.
  unsigned failures = 0;
  while (true) {
    auto fetched = fetch_file(job);
    if (fetched) {
      return ok();
    }
    const ErrorCode code = fetched.error().code;
    // A full or failing disk stays so for every try: the player reads its cause at once.
    if (abandon_.raised() || code == ErrorCode::kPaused || code == ErrorCode::kAuth ||
        code == ErrorCode::kDisk) {
      return fetched;
    }
    const bool damaged = code == ErrorCode::kHash;
    if (damaged) {
      std::error_code ignored;
      fs::remove(item.part, ignored);
      tracker_.restart_file(item.name);  // its bytes are gone and come again
    }
    if (damaged && policy_.refetch_damaged_at_once) {
      if (failures > 0) {
        return fetched;
      }
      failures = 1;
      continue;
    }
    ++failures;
    if (failures >= policy_.max_tries) {
      return fetched;
    }
    tracker_.retrying(item.name);
    if (!back_off(failures)) {
      return fetched;
    }
  }
}

bool TransferPass::back_off(unsigned failures) {
  const std::chrono::seconds wait = policy_.wait(failures);
  if (context_.tunables.retry_sleeper) {
    context_.tunables.retry_sleeper(wait);
    return !abandon_.raised();
  }
  return abandon_.wait_for(wait);
}

Result<void> TransferPass::place(const TransferItem& item) {
  std::error_code error;
  // fetch_file proves an empty file without creating its ".part"; it is created here.
  if (item.size == 0 && !fs::exists(item.part, error)) {
    std::ofstream{item.part, std::ios::binary};
  }
  // rename replaces an earlier file at the final path in one step.
  fs::rename(item.part, item.final_path, error);
  if (error) {
    return fail(ErrorCode::kDisk,
                "Не удалось сохранить " + item.name + ": " + system_error_text(error));
  }
  tracker_.finish_file(item.name, item.size);
  if (hooks_.placed) {
    hooks_.placed(item);
  }
  std::lock_guard lock(placed_mutex_);
  unflushed_ = true;
  placed_changed_.notify_all();
  return ok();
}

}  // namespace hm
