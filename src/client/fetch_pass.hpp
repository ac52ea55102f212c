// FetchPass: the transfers of one download run. Files are fetched in list order, at most four at
// a time, each retried by the run's rules, moved into place once proven and recorded in the
// state. The first failure abandons the others where they stand (their ".part" files stay) and
// ends the pass. Created and run on the run's thread; it starts and joins its own workers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "app/result.hpp"
#include "client/abandon.hpp"
#include "client/local_state.hpp"
#include "client/manifest.hpp"
#include "client/progress.hpp"
#include "site/http.hpp"

namespace hm {

class FetchPass {
 public:
  static constexpr std::size_t kMaxTransfers = 4;
  static constexpr unsigned kMaxTries = 7;
  // The state file is rewritten whole, so with thousands of files it is saved at most this
  // often while files arrive (and always when the pass ends), and only by the run's thread (so
  // the workers' allocators never hold a copy of it). A crash loses at most this much of the
  // record; those files are hashed again by the next check pass, not fetched again.
  static constexpr std::chrono::seconds kSaveInterval{1};

  FetchPass(Context& context, std::filesystem::path client_dir, std::string token,
            LocalState& state, ProgressTracker& tracker);

  // Fetches `files` (already in fetch order). When it returns, every worker has stopped and the
  // state has been saved; the error is the first failing file's text.
  Result<void> run(const std::vector<ManifestFile>& files);

 private:
  void work(const std::vector<ManifestFile>& files);
  // On the run's thread until every worker has ended: saves the state when files have arrived.
  void save_while_fetching();
  // The index of the next file to start, or nothing once all started or the pass failed.
  std::optional<std::size_t> take_next(std::size_t count);
  void report_failure(std::string text);
  Result<void> fetch_one(HttpClient& http, const ManifestFile& file);
  Result<void> fetch_with_retries(HttpClient& http, const ManifestFile& file,
                                  const std::filesystem::path& part);
  Result<void> place(const ManifestFile& file, const std::filesystem::path& part,
                     const std::filesystem::path& final_path);
  // Waits out the back-off after `failures` failures; false when the run was abandoned.
  bool back_off(unsigned failures);

  Context& context_;
  const std::filesystem::path client_dir_;
  const std::string token_;
  ProgressTracker& tracker_;
  AbandonSignal abandon_;

  std::mutex state_mutex_;
  std::condition_variable state_changed_;
  LocalState& state_;
  bool unsaved_ = false;
  std::size_t running_workers_ = 0;

  std::mutex queue_mutex_;
  std::size_t next_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace hm
