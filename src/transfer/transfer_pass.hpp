// TransferPass: the file transfers of one job. Items are fetched in list order, at most four at a
// time (or as few as the job asks for), each retried by the job's policy, renamed into place once
// proven and reported to the caller. The first failure abandons the others where they stand (their
// ".part" files stay) and ends the pass. Created and run on the job's thread; it starts and joins
// its own workers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "core/context.hpp"
#include "site/http.hpp"
#include "transfer/abandon.hpp"
#include "transfer/fetcher.hpp"
#include "transfer/progress.hpp"

namespace hm {

// How often one file is tried and how long the pass waits between tries. A disk failure, a pause
// and a rejected session end the pass at once whatever the policy; a damaged file's ".part" is
// always deleted before it is fetched again.
struct RetryPolicy {
  unsigned max_tries = 7;
  // The wait after `failures` failures (1, 2, …).
  std::chrono::seconds (*wait)(unsigned failures) = [](unsigned failures) {
    return std::chrono::seconds(1U << std::min(failures, 5U));
  };
  // True: a damaged file is fetched again at once, and only when it is the file's first failure.
  // False: damage counts and waits like any other failure.
  bool refetch_damaged_at_once = true;
};

class TransferPass {
 public:
  static constexpr std::size_t kMaxTransfers = 4;
  // How often the caller's `flush` runs while files arrive (and always once when the pass ends).
  static constexpr std::chrono::seconds kFlushInterval{1};

  struct Hooks {
    // A proven file is in its final place; on a worker thread, so keep it short.
    std::function<void(const TransferItem& item)> placed;
    // On the job's thread only, after files were placed: at most once per kFlushInterval while
    // the pass runs and once at its end (the client download records its state here).
    std::function<void()> flush;
  };

  // `transfers`: at most this many files at a time (1 fetches them one after another).
  TransferPass(Context& context, const std::atomic<bool>& cancel, ProgressTracker& tracker,
               Hooks hooks, RetryPolicy policy = {}, std::size_t transfers = kMaxTransfers);

  // Makes the item of index i of the list, when a worker takes it: a list of thousands of small
  // files is not held as items (names, addresses and paths) all at once.
  using MakeItem = std::function<TransferItem(std::size_t index)>;

  // Fetches the `count` items (indices in fetch order). When it returns, every worker has stopped
  // and `flush` has run; the error is the first failing item's.
  Result<void> run(std::size_t count, const MakeItem& make_item);

 private:
  void work(std::size_t count, const MakeItem& make_item);
  // On the job's thread until every worker has ended: flushes when files have arrived.
  void flush_while_fetching();
  // The index of the next item to start, or nothing once all started or the pass failed.
  std::optional<std::size_t> take_next(std::size_t count);
  void report_failure(Error error);
  Result<void> fetch_one(HttpClient& http, const TransferItem& item);
  Result<void> fetch_with_retries(HttpClient& http, const TransferItem& item);
  Result<void> place(const TransferItem& item);
  // Waits out the back-off after `failures` failures; false when the pass was abandoned.
  bool back_off(unsigned failures);

  Context& context_;
  const std::atomic<bool>& cancel_;
  ProgressTracker& tracker_;
  const Hooks hooks_;
  const RetryPolicy policy_;
  const std::size_t transfers_;
  AbandonSignal abandon_;

  std::mutex placed_mutex_;
  std::condition_variable placed_changed_;
  bool unflushed_ = false;
  std::size_t running_workers_ = 0;

  std::mutex queue_mutex_;
  std::size_t next_ = 0;
  std::optional<Error> failure_;
};

}  // namespace hm
