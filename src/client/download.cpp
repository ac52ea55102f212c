// The download run, start to finish.
#include "client/download.hpp"

#include <algorithm>
#include <unordered_set>

#include "client/check_pass.hpp"
#include "client/disk_space.hpp"
#include "client/fetch_pass.hpp"
#include "client/inspect.hpp"
#include "client/local_state.hpp"
#include "client/manifest_request.hpp"
#include "client/progress.hpp"
#include "client/safe_path.hpp"
#include "game/realmlist.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOwnClientText =
    "Включён режим «Свой клиент»: лаунчер не проверяет и не меняет файлы. Снимите галочку, "
    "чтобы скачать наш клиент.";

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
  auto http = http_client(context);
  if (!http) {
    return fail(http.error());
  }
  context.events.progress({"manifest", 0, 0, "", 0});
  return fetch_manifest(*http, context.realm, token);
}

Result<void> finish(Context& context, const fs::path& client, const Manifest& manifest,
                    LocalState& state) {
  const fs::path realmlist = client_file(client, manifest.realmlist);
  std::error_code ignored;
  fs::create_directories(realmlist.parent_path(), ignored);
  auto written = write_realmlist(realmlist, context.realm.site_host());
  if (!written) {
    return fail("Не удалось записать realmlist: " + written.error());
  }
  state.complete_manifest = manifest.generated;
  static_cast<void>(save_state(client, state));
  std::error_code error;
  if (!fs::exists(client_file(client, manifest.exe), error)) {
    return fail("Клиент скачан, но Wow.exe не найден. Напишите владельцу мира.");
  }
  context.events.progress({"done", manifest.total, manifest.total, "", 0});
  return ok();
}

}  // namespace

std::optional<std::string> unsafe_manifest_text(const Manifest& manifest) {
  auto refuse = [](const std::string& name) {
    return "Сервер прислал недопустимое имя файла «" + name +
           "» — загрузка остановлена, ничего не записано. Напишите владельцу мира.";
  };
  std::unordered_set<std::string_view> seen;
  for (const auto& file : manifest.files) {
    if (!safe_relative_path(file.path) || !seen.insert(file.path).second) {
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
  std::ranges::stable_sort(files, std::ranges::greater{}, &ManifestFile::size);
}

Result<void> run_download(Context& context) {
  BusyClaim busy(context.state.busy);
  if (!busy.owned()) {
    return fail("Загрузка уже идёт.");
  }
  context.state.pause.store(false);
  const Config config = context.state.config();
  if (config.own_client) {
    return fail(std::string(kOwnClientText));
  }
  if (!config.token) {
    return fail("Сначала войдите.");
  }
  auto manifest = fetch_run_manifest(context, *config.token);
  if (!manifest) {
    return fail(manifest.error());
  }
  if (auto refusal = unsafe_manifest_text(*manifest)) {
    return fail(*refusal);
  }

  const fs::path client = client_dir(context.platform, config);
  std::error_code error;
  fs::create_directories(client, error);
  if (error) {
    return fail("Не удалось создать папку " + client.string() + ": " + error.message());
  }
  LocalState state = load_state(client);
  state.total = manifest->total;
  auto checked = check_files(client, *manifest, state, context.state.pause, context.events);
  static_cast<void>(save_state(client, state));
  if (!checked) {
    return fail(checked.error());
  }
  auto space = check_free_space(context.platform, client, saturating_sum(checked->fetch_list));
  if (!space) {
    return space;
  }

  sort_for_fetching(checked->fetch_list);
  ProgressTracker tracker(context.events, manifest->total, checked->verified_bytes);
  auto fetched = FetchPass(context, client, *config.token, state, tracker).run(checked->fetch_list);
  if (!fetched) {
    return fetched;
  }
  return finish(context, client, *manifest, state);
}

}  // namespace hm
