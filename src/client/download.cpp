// The download run, start to finish.
#include "client/download.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "base/file_names.hpp"
#include "base/path_text.hpp"
#include "base/system_error.hpp"
#include "base/unicode.hpp"
#include "client/check_pass.hpp"
#include "client/client_url.hpp"
#include "client/manifest_request.hpp"
#include "transfer/disk_space.hpp"
#include "transfer/progress.hpp"
#include "transfer/transfer_pass.hpp"
#include "wow/client_state.hpp"
#include "wow/inspect.hpp"
#include "wow/realmlist.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOwnClientText =
    "Включён режим «Свой клиент»: лаунчер не проверяет и не меняет файлы. Снимите галочку, "
    "чтобы скачать наш клиент.";

// The comparison is made against what is left below the maximum, so the addition can't wrap. With
// `sum` at UINT64_MAX - 5, a file of 10 bytes gives UINT64_MAX rather than 4, and a manifest of
// absurd sizes can't pass the space check as a small one.
std::uint64_t saturating_sum(const std::vector<ManifestFile>& files) {
  std::uint64_t sum = 0;
  for (const auto& file : files) {
    sum = file.size > UINT64_MAX - sum ? UINT64_MAX : sum + file.size;
  }
  return sum;
}

// The manifest through a client of its own, closed (with its connection) before the transfers,
// which use one client per transfer thread.
Result<Manifest> fetch_run_manifest(Context& context, const std::string& token) {
  return and_then(http_client(context), [&](HttpClient http) {
    context.events.progress({"manifest", 0, 0, "", 0});
    return fetch_manifest(http, context.realm, token);
  });
}

TransferItem transfer_item(const Context& context, const fs::path& client, const std::string& token,
                           const ManifestFile& file) {
  // ".part" is appended to the whole name instead of replacing the extension: "Data/a.mpq" becomes
  // "Data/a.mpq.part" in the same folder, so files that differ only in extension keep separate
  // part files.
  fs::path final_path = client_file(client, file.path);
  fs::path part = final_path;
  part += ".part";
  return {file.path,
          client_file_url(context.realm.site_origin, file.path),
          token,
          std::move(part),
          std::move(final_path),
          file.size,
          file.sha256};
}

// The transfers, each placed file recorded in `verified` by the run's own thread.
Result<void> fetch_missing(Context& context, const fs::path& client, const std::string& token,
                           const Manifest& manifest, CheckOutcome& checked, StateEditor& editor) {
  // A reference, so the sort reorders `checked.fetch_list` itself. Transfers address files by
  // index into this order, so it must stay unchanged until the pass returns.
  std::vector<ManifestFile>& order = checked.fetch_list;
  sort_for_fetching(order);
  // Progress counts the whole client, starting from what the check found good: with 7 GB of 10
  // verified, the first transferred byte continues from 7.
  ProgressTracker tracker(
      [&context](const ProgressTick& tick) { context.events.progress(download_progress(tick)); },
      kProgressInterval, manifest.total, checked.verified_bytes);

  std::mutex placed_mutex;
  VerifiedChanges placed;
  // Swaps the batch out under the lock and edits the record after releasing it, so threads placing
  // files don't wait for the edit. A failed edit doesn't stop the transfers: a file without a
  // matching entry is hashed again by the next check.
  auto record_placed = [&] {
    VerifiedChanges batch;
    {
      std::lock_guard lock(placed_mutex);
      std::swap(batch, placed);
    }
    if (!batch.found.empty()) {
      static_cast<void>(editor.edit([&](LocalState& state) { batch.apply(state); }));
    }
  };
  TransferPass::Hooks hooks{
      .placed =
          [&](const TransferItem& item) {
            // Read from the file in its final place, since the next check compares this time with
            // the one on disk. It is read before the lock is taken, so disk access holds up no
            // other thread.
            const std::uint64_t mtime = file_mtime_seconds(item.final_path);
            std::lock_guard lock(placed_mutex);
            placed.found.emplace_back(item.name, VerifiedFile{item.size, mtime, item.sha256});
          },
      .flush = record_placed,
  };
  // The hooks and the item builder capture locals by reference. The pass is a temporary that ends
  // with this statement, before those locals do.
  return TransferPass(context, context.state.jobs.cancel_flag(), tracker, std::move(hooks))
      .run(order.size(),
           [&](std::size_t index) { return transfer_item(context, client, token, order[index]); });
}

// Runs even when nothing had to be fetched, so each successful run rewrites the realmlist. "done"
// is sent last, after every step that can fail.
Result<void> finish(Context& context, const fs::path& client, const Manifest& manifest,
                    StateEditor& editor) {
  const fs::path realmlist = client_file(client, manifest.realmlist);
  std::error_code ignored;
  fs::create_directories(realmlist.parent_path(), ignored);
  if (auto written = write_realmlist(realmlist, context.realm.site_host()); !written) {
    return fail(prefixed("Не удалось записать realmlist: ", std::move(written).error()));
  }
  // Every file is in place, but a client whose record does not say so is shown as unfinished:
  // that is no finished download.
  if (editor.current().complete_manifest != manifest.generated) {
    if (auto recorded =
            editor.edit([&](LocalState& state) { state.complete_manifest = manifest.generated; });
        !recorded) {
      return recorded;
    }
  }
  std::error_code error;
  // The overload with an error code doesn't throw; a file that can't be examined counts as
  // missing.
  if (!fs::exists(client_file(client, manifest.exe), error)) {
    return fail(ErrorCode::kServer,
                "Клиент скачан, но Wow.exe не найден. Напишите владельцу мира.");
  }
  context.events.progress({"done", manifest.total, manifest.total, "", 0});
  return ok();
}

// Starts reading the folder's record on a second thread when there is one, so that the read
// overlaps the manifest's arrival (on an unchanged client it is a good part of the run). Nothing
// is created: a folder without a record waits until the manifest has been checked.
std::jthread read_record_meanwhile(const fs::path& client, StateEditor& editor) {
  // An empty jthread is not joinable, which is how the caller tells that no read was started.
  std::error_code error;
  if (!fs::is_regular_file(state_path(client), error)) {
    return {};
  }
  try {
    return std::jthread([&editor] { static_cast<void>(editor.current()); });
  } catch (const std::system_error&) {
    return {};  // read in its turn instead
  }
}

}  // namespace

// Gives the refusal to show, or nullopt when every name is acceptable. Duplicates are refused
// because two entries for one file would share a ".part" and a final path. The exe and realmlist
// names are tested only as paths, since they may repeat a listed file.
std::optional<std::string> unsafe_manifest_text(const Manifest& manifest) {
  auto refuse = [](const std::string& name) {
    return "Сервер прислал недопустимое имя файла «" + escape_control_characters(name) +
           "» — загрузка остановлена, ничего не записано. Напишите владельцу мира.";
  };
  std::unordered_set<std::string> seen;  // by name_key: on Windows "a" and "A" are one file
  for (const auto& file : manifest.files) {
    if (!safe_relative_path(file.path) || !seen.insert(name_key(file.path)).second) {
      return refuse(file.path);
    }
  }
  for (const auto* name : {&manifest.exe, &manifest.realmlist}) {
    if (!safe_relative_path(*name)) {
      return refuse(*name);
    }
  }
  return std::nullopt;
}

void sort_for_fetching(std::vector<ManifestFile>& files) {
  // Largest first; the stable sort keeps manifest order among equal sizes, so sizes 5, 9, 5 become
  // 9, then the first 5, then the second.
  std::ranges::stable_sort(files, std::ranges::greater{}, &ManifestFile::size);
}

Progress download_progress(const ProgressTick& tick) {
  return {tick.fresh ? "download" : "resume",
          tick.done,
          tick.total,
          tick.file,
          tick.speed,
          tick.retrying};
}

Result<void> run_download(Context& context) {
  auto job = context.state.jobs.claim(JobKind::kDownload);
  if (!job.owned()) {
    return fail(ErrorCode::kBusy, "Загрузка уже идёт.");
  }
  // A copy, so the folder and token stay the same for the whole run even if the settings change
  // meanwhile.
  const Config config = context.state.config();
  if (config.own_client) {
    return fail(ErrorCode::kRefused, std::string(kOwnClientText));
  }
  if (!config.token) {
    return fail(ErrorCode::kRefused, "Сначала войдите.");
  }
  const fs::path client = client_dir(context.platform, config);
  // Must be declared before `early_read`, whose thread uses it by reference: on an exit by
  // exception the jthread is destroyed, and so joined, first.
  StateEditor editor(client);
  std::jthread early_read = read_record_meanwhile(client, editor);
  auto manifest = fetch_run_manifest(context, *config.token);
  // The early read must end before this thread touches `editor`.
  if (early_read.joinable()) {
    early_read.join();
  }
  if (!manifest) {
    return forward(std::move(manifest));
  }
  // Has to precede the creation of the folder, because the refusal tells the player that nothing
  // was written.
  if (auto refusal = unsafe_manifest_text(*manifest)) {
    return fail(ErrorCode::kServer, *refusal);
  }

  std::error_code error;
  fs::create_directories(client, error);
  if (error) {
    return fail(ErrorCode::kDisk, "Не удалось создать папку " + utf8_from_path(client) + ": " +
                                      system_error_text(error));
  }
  auto folder_lock = FolderJobLock::take(client, FolderJob::kDownload);
  if (!folder_lock) {
    return forward(std::move(folder_lock));
  }
  VerifiedChanges found;
  const LocalState& known = editor.current();
  auto checked = check_files(client, *manifest, known, found, context.state.jobs.cancel_flag(),
                             context.events);
  // A re-check of an unchanged client writes nothing.
  if (known.total != manifest->total || !found.empty()) {
    // Comes before the test of `checked` so that a paused check keeps its work: if 40 of 100 files
    // were hashed good before the pause, the next run can trust those 40 unread.
    static_cast<void>(editor.edit([&](LocalState& state) {
      state.total = manifest->total;
      found.apply(state);
    }));
  }
  if (!checked) {
    return forward(std::move(checked));
  }
  // Only files still to fetch count: a 20 GB client with 18 GB verified asks for 2 GB.
  if (auto space = check_free_space(context.platform, client, saturating_sum(checked->fetch_list));
      !space) {
    return space;
  }
  if (auto fetched = fetch_missing(context, client, *config.token, *manifest, *checked, editor);
      !fetched) {
    return fetched;
  }
  return finish(context, client, *manifest, editor);
}

}  // namespace hm
