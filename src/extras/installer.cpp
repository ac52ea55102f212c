// The steps of install_extra in order: the first-install checks, the Wow.exe check of
// AwesomeWotlkLib.dll, the free-space test, staging every file, placement, the record and the
// held CVars.
#include "extras/installer.hpp"

#include <algorithm>

#include "base/safe_path.hpp"
#include "base/sha256.hpp"
#include "base/unicode.hpp"
#include "extras/client_tree.hpp"
#include "extras/extra_paths.hpp"
#include "extras/removal.hpp"
#include "site/site_request.hpp"
#include "transfer/disk_space.hpp"
#include "transfer/progress.hpp"
#include "transfer/transfer_pass.hpp"
#include "wow/client_state.hpp"
#include "wow/inspect.hpp"
#include "wow/wow_patch.hpp"
#include "wow/wtf_file.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

// The stamp of an install recorded before its files are placed: older than any retry delay, so
// until the placement is through and recorded, play repairs it.
constexpr std::uint64_t kPlacementPending = 0;

// Installs or updates one extra in two stages: Staging gathers the files in a work folder, taking
// them from an earlier attempt, the client or the network, and place then swaps them into the
// client. The old version is touched only after staging succeeds, so a failed download leaves it
// in place. Whether the extra was already installed is read once at the start and steers the
// checks, the reuse of client files and the keeping of seed files. The state is edited last.
constexpr std::string_view kNoLocaleFolder =
    "В клиенте нет языковой папки (Data\\ruRU, Data\\enUS…): некуда поставить таблицы.";

// Outside text quoted in a sentence shows its control characters escaped.
std::string q(std::string_view text) {
  return escape_control_characters(text);
}

bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::ranges::find(list, name) != list.end();
}

// A seed name whose copy in the client an update leaves as it is: a root file, a patch slot or a
// file of an add-on folder. A locale table stands for one copy in every locale folder, and a
// locale patch for a folder that may come and go, so those always get the server's copy.
bool update_keeps_seed(const Extra& extra, const std::string& name) {
  const PathClass kind = classify_path(name);
  return kind != PathClass::kLocaleTemplate && kind != PathClass::kLocalePatch &&
         contains(extra.seed, name);
}

// symlink_status looks at the link itself, so a link whose target is gone still counts as taken.
bool exists_no_follow(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

Error already_there(const fs::path& client, const fs::path& path) {
  return {ErrorCode::kConflict, "В клиенте уже есть " + q(client_relative_text(client, path)) +
                                    ", и поставили это не мы. Удалите сами, если хотите версию "
                                    "с сервера."};
}

// A first install changes nothing when any of its names is taken: by an installed improvement,
// by a DLL next to Wow.exe, or by a folder or file already in the client.
Result<void> first_install_checks(const fs::path& client, const Extra& extra,
                                  const std::vector<Extra>& catalogue, const LocalState& state) {
  // Installed extras are asked first so that the message can name the check box to clear; the
  // later loops would find the same file but call it foreign.
  for (const auto& file : extra.files) {
    if (!is_single_slot(file.path)) {
      continue;
    }
    for (const Extra& other : catalogue) {
      if (other.id != extra.id && state.extras.contains(other.id) &&
          std::ranges::any_of(
              other.files, [&](const ManifestFile& theirs) { return theirs.path == file.path; })) {
        return fail(ErrorCode::kConflict, "«" + q(extra.title) + "» и «" + q(other.title) +
                                              "» не работают вместе. Сначала снимите галочку «" +
                                              q(other.title) + "».");
      }
    }
  }
  // The last loop would find these DLLs too; this earlier pass exists to give them a more specific
  // message.
  for (const auto& file : extra.files) {
    if (is_single_slot(file.path) && is_dll_name(file.path) &&
        exists_no_follow(client_file(client, file.path))) {
      return fail(ErrorCode::kConflict,
                  "Рядом с Wow.exe уже лежит чужой " + q(file.path) +
                      " (ReShade, DXVK или другая программа). Лаунчер его не трогает: удалите его "
                      "сами, если хотите «" +
                      q(extra.title) + "» с сервера.");
    }
  }
  for (const auto& dir : extra.dirs) {
    if (exists_no_follow(client_file(client, dir))) {
      return fail(already_there(client, client_file(client, dir)));
    }
  }
  for (const auto& file : extra.files) {
    if (!is_single_slot(file.path)) {
      continue;
    }
    // A locale template can stand for several places, one per locale folder. With no such folder
    // the loop has nothing to test.
    for (const auto& path : client_paths(client, file.path)) {
      if (exists_no_follow(path)) {
        return fail(already_there(client, path));
      }
    }
  }
  return ok();
}

// A locale template goes into every locale folder; without one it has nowhere to go.
Result<void> check_locale_folders(const fs::path& client, const Extra& extra) {
  for (const auto& file : extra.files) {
    if (classify_path(file.path) == PathClass::kLocaleTemplate &&
        client_paths(client, file.path).empty()) {
      return fail(ErrorCode::kRefused, std::string(kNoLocaleFolder));
    }
  }
  return ok();
}

Result<void> check_awesome_wotlk(const fs::path& client, const Extra& extra) {
  const bool needs_loader = std::ranges::any_of(
      extra.files, [](const ManifestFile& file) { return file.path == "AwesomeWotlkLib.dll"; });
  if (needs_loader && !exe_loads_awesome_wotlk(client / "Wow.exe")) {
    return fail(ErrorCode::kConflict,
                "«" + q(extra.title) +
                    "» работает только с Wow.exe, который умеет его подгружать. Клиент с сервера "
                    "получит такой при «Обновить клиент» или «Проверить файлы»; свой клиент можно "
                    "пропатчить AwesomeWotlkPatch.exe из awesome_wotlk.");
  }
  return ok();
}

// The held CVars are written into Config.wtf after placement; a link on its way refuses the
// install before anything is fetched or placed.
Result<void> check_settings_file(const fs::path& client, const Extra& extra) {
  if (extra.cvars.empty()) {
    return ok();
  }
  if (auto checked = check_no_links(client, config_wtf_path(client)); !checked) {
    return fail(ErrorCode::kDisk, "Не удалось записать настройки игры в WTF\\Config.wtf: " +
                                      checked.error().text + ".");
  }
  return ok();
}

// What the install still writes on the client's volume, counted before anything is fetched:
// each file the working folder does not hold at its full length yet (an update's unchanged files
// too, which are copied there from the client), and a locale table once more for every locale
// folder it is copied to; nothing for a locale patch the client has no folder for.
std::uint64_t bytes_to_write(const fs::path& client, const Extra& extra) {
  const fs::path work = extra_work_dir(client, extra.id);
  std::uint64_t total = 0;
  auto add = [&](std::uint64_t bytes) {
    total = bytes > UINT64_MAX - total ? UINT64_MAX : total + bytes;
  };
  for (const auto& file : extra.files) {
    const PathClass kind = classify_path(file.path);
    const auto targets = client_paths(client, file.path);
    if (kind == PathClass::kLocalePatch && targets.empty()) {
      continue;
    }
    const auto staged = file_facts(client_file(work, file.path));
    if (!staged || staged->size != file.size) {
      add(file.size);
    }
    if (kind == PathClass::kLocaleTemplate) {
      for (std::size_t copy = 0; copy < targets.size(); ++copy) {
        add(file.size);
      }
    }
  }
  return total;
}

bool holds_file(const fs::path& path, const ManifestFile& file) {
  auto facts = file_facts(path);
  // The size is compared first, so a file of another length is turned down without being hashed.
  // One that cannot be read counts as not matching, which makes stage look for another source.
  if (!facts || facts->size != file.size) {
    return false;
  }
  auto digest = sha256_file(path);
  return digest && *digest == file.sha256;
}

// The retry rules of the site's files and of the raw-file host's.
constexpr RetryPolicy kSiteRetries{
    .max_tries = ExtraRetryRules::kSiteTries,
    .wait = [](unsigned) { return ExtraRetryRules::kWait; },
    .refetch_damaged_at_once = false,
};
constexpr RetryPolicy kRawFileRetries{
    .max_tries = ExtraRetryRules::kRawFileTries,
    .wait = [](unsigned) { return ExtraRetryRules::kWait; },
    .refetch_damaged_at_once = false,
};

// A failure that is the host's fault: the raw-file host is given up for it. Anything else (a
// pause, a rejected session, the disk) ends the install.
bool host_failure(ErrorCode code) {
  return code == ErrorCode::kNetwork || code == ErrorCode::kServer || code == ErrorCode::kHash;
}

// The files into the working folder: first what is there already or can be copied from the
// client, then the site's files, then the raw-file host's, each list one file after another.
class Staging {
 public:
  Staging(Context& context, const fs::path& client, const Extra& extra, std::string_view token,
          bool installed)
      : context_(context),
        client_(client),
        work_(extra_work_dir(client, extra.id)),
        extra_(extra),
        token_(token),
        installed_(installed),
        tracker_([this](const ProgressTick& tick) { send(tick.done); },
                 ExtraRetryRules::kEventInterval, extra.size, 0) {}

  Result<void> run() {
    std::vector<const ManifestFile*> site;
    std::vector<const ManifestFile*> raw;
    for (const auto& file : extra_.files) {
      auto staged = stage_locally(file);
      if (!staged) {
        return forward(std::move(staged));
      }
      if (!*staged) {
        (file.url ? raw : site).push_back(&file);
      }
    }
    std::size_t placed = 0;
    if (auto fetched = fetch(site, kSiteRetries, placed); !fetched) {
      return fetched;
    }
    placed = 0;
    auto fetched = fetch(raw, kRawFileRetries, placed);
    if (fetched || !host_failure(fetched.error().code)) {
      return fetched;
    }
    // The raw-file host failed a file on every try: the rest of its files are not tried.
    std::error_code ignored;
    fs::remove(transfer_item(*raw[placed]).part, ignored);
    complete_ = false;
    return ok();
  }

  // run also succeeds when raw files were given up, so the caller has to ask this separately.
  [[nodiscard]] bool complete() const { return complete_; }
  [[nodiscard]] const fs::path& work() const { return work_; }

 private:
  void send(std::uint64_t done) { context_.events.extra({extra_.title, done, extra_.size}); }

  void count(const ManifestFile& file) { tracker_.finish_file(file.path, file.size); }

  // Makes the file's folders in the working folder; true when nothing is left to fetch for it.
  Result<bool> stage_locally(const ManifestFile& file) {
    if (classify_path(file.path) == PathClass::kLocalePatch &&
        client_paths(client_, file.path).empty()) {
      count(file);
      return true;
    }
    const fs::path staged = client_file(work_, file.path);
    if (auto folder = create_folders(client_, staged.parent_path()); !folder) {
      return fail(ErrorCode::kDisk,
                  "Не удалось создать папку для " + q(file.path) + ": " + folder.error().text);
    }
    // A staged file that is a link is refused too: placement would carry it into the client.
    if (auto no_link = check_no_links(client_, staged); !no_link) {
      return fail(ErrorCode::kDisk,
                  "Не удалось скачать " + q(file.path) + ": " + no_link.error().text);
    }
    if (holds_file(staged, file)) {
      count(file);
      return true;
    }
    const fs::path in_client = client_file(client_, file.path);
    // An update keeps the client's seed files as they are (the player may have changed them)
    // and takes every unchanged file from the client instead of the network.
    const bool kept_seed =
        installed_ && update_keeps_seed(extra_, file.path) && file_facts(in_client).has_value();
    if (kept_seed || (installed_ && holds_file(in_client, file))) {
      if (auto copied = copy_into_client(client_, in_client, staged); !copied) {
        return forward(std::move(copied));
      }
      count(file);
      return true;
    }
    return false;
  }

  TransferItem transfer_item(const ManifestFile& file) const {
    fs::path staged = client_file(work_, file.path);
    fs::path part = staged;
    part += ".part";
    const bool raw = file.url.has_value();
    return {file.path,
            raw ? *file.url
                : site_url(context_.realm,
                           "/client/_extras/" + extra_.id + "/" + percent_encode_path(file.path)),
            raw ? std::nullopt : std::optional<std::string>(token_),
            std::move(part),
            std::move(staged),
            file.size,
            file.sha256};
  }

  // The files one after another; `placed` counts those in place, so on a failure the failing
  // file is files[placed].
  Result<void> fetch(const std::vector<const ManifestFile*>& files, const RetryPolicy& policy,
                     std::size_t& placed) {
    TransferPass::Hooks hooks{.placed = [&placed](const TransferItem&) { ++placed; }, .flush = {}};
    return TransferPass(context_, context_.state.jobs.cancel_flag(), tracker_, std::move(hooks),
                        policy, 1)
        .run(files.size(), [&](std::size_t index) { return transfer_item(*files[index]); });
  }

  Context& context_;
  const fs::path& client_;
  const fs::path work_;
  const Extra& extra_;
  const std::string token_;
  const bool installed_;
  ProgressTracker tracker_;
  bool complete_ = true;
};

Error placement_error(std::string_view name, const Error& error) {
  return {ErrorCode::kDisk, "Не удалось поставить " + q(name) + ": " + error.text +
                                ". Если игра запущена, закройте её и попробуйте снова."};
}

// The staged files into the client: the old version out first (an update keeps its seed files),
// then the folders, then each single-slot name.
Result<void> place(const Context& context, const fs::path& client, const Extra& extra,
                   const fs::path& work, bool installed) {
  remove_extra_files(context.realm, client, extra, installed);
  for (const auto& dir : extra.dirs) {
    const fs::path staged = client_file(work, dir);
    if (!exists_no_follow(staged)) {
      continue;
    }
    if (auto moved = move_into_client(client, staged, client_file(client, dir)); !moved) {
      return fail(ErrorCode::kDisk, "Не удалось поставить " + q(dir) + ": " + moved.error().text);
    }
  }
  for (const auto& file : extra.files) {
    const PathClass kind = classify_path(file.path);
    if (kind == PathClass::kAddonFile) {
      continue;
    }
    const fs::path staged = client_file(work, file.path);
    const auto targets = client_paths(client, file.path);
    if (targets.empty()) {
      continue;  // a locale patch for a locale the client lacks
    }
    if (installed && update_keeps_seed(extra, file.path) && exists_no_follow(targets.front())) {
      continue;  // a root file or patch slot: its one target
    }
    for (const auto& target : targets) {
      auto placed = kind == PathClass::kLocaleTemplate ? copy_into_client(client, staged, target)
                                                       : move_into_client(client, staged, target);
      if (!placed) {
        return fail(placement_error(file.path, placed.error()));
      }
    }
  }
  remove_in_client(client, work);
  return ok();
}

}  // namespace

Result<bool> install_extra(Context& context, const fs::path& client, const Extra& extra,
                           const std::vector<Extra>& catalogue, std::string_view token) {
  const bool installed = load_state(client).extras.contains(extra.id);
  if (!installed) {
    if (auto free = first_install_checks(client, extra, catalogue, load_state(client)); !free) {
      return forward(std::move(free));
    }
  }
  if (auto loader = check_awesome_wotlk(client, extra); !loader) {
    return forward(std::move(loader));
  }
  if (auto settings = check_settings_file(client, extra); !settings) {
    return forward(std::move(settings));
  }
  if (auto space = check_free_space(context.platform, client, bytes_to_write(client, extra));
      !space) {
    return forward(std::move(space));
  }
  Staging staging(context, client, extra, token, installed);
  if (auto staged = staging.run(); !staged) {
    return forward(std::move(staged));
  }
  if (auto placeable = check_locale_folders(client, extra); !placeable) {
    return forward(std::move(placeable));
  }
  // Recorded before anything is placed, as installed with files still missing and due for repair:
  // the client never holds files the record does not own, and a placement cut short is finished
  // by the next install (an update) or removed by switching it off.
  if (auto recorded = edit_state(client,
                                 [&](LocalState& state) {
                                   state.extras[extra.id] = extra.version;
                                   state.extras_partial[extra.id] = kPlacementPending;
                                 });
      !recorded) {
    return forward(std::move(recorded));
  }
  if (auto placed = place(context, client, extra, staging.work(), installed); !placed) {
    return forward(std::move(placed));
  }
  const bool complete = staging.complete();
  const std::uint64_t now =
      static_cast<std::uint64_t>(std::max<std::int64_t>(unix_seconds(context.tunables), 0));
  std::vector<CvarChange> undo_hold;
  auto finished = edit_state(client, [&](LocalState& state) {
    if (complete) {
      state.extras_partial.erase(extra.id);
    } else {
      state.extras_partial[extra.id] = now;
    }
    undo_hold = hold_cvars(client, state, extra.cvars);
  });
  if (!finished) {
    // Settings held without their record could never be given back.
    if (!undo_hold.empty()) {
      static_cast<void>(set_cvars(client, undo_hold));
    }
    return forward(std::move(finished));
  }
  context.events.extra({extra.title, extra.size, extra.size});
  return complete;
}

}  // namespace hm
