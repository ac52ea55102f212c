// switch_on and set_extra.
#include "extras/switching.hpp"

#include <algorithm>

#include "base/unicode.hpp"
#include "extras/catalogue.hpp"
#include "extras/choices.hpp"
#include "extras/client_tree.hpp"
#include "extras/installer.hpp"
#include "extras/removal.hpp"
#include "wow/client_state.hpp"
#include "wow/inspect.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

// Removes every occurrence; an absent id changes nothing.
void drop(std::vector<std::string>& list, const std::string& id) {
  std::erase(list, id);
}

void append_once(std::vector<std::string>& list, const std::string& id) {
  if (std::ranges::find(list, id) == list.end()) {
    list.push_back(id);
  }
}

std::string joined(const std::vector<std::string>& sentences) {
  std::string text;
  for (const auto& sentence : sentences) {
    text += (text.empty() ? "" : " ") + sentence;
  }
  return text;
}

}  // namespace

// Works in three recorded stages: displaced improvements are released, install_extra runs, then
// the tick is saved. An error returns at once and leaves the earlier stages as they are, so a
// failed install leaves the new improvement without a tick from this call.
Result<std::optional<std::string>> switch_on(Context& context, const fs::path& client,
                                             const std::vector<Extra>& catalogue,
                                             const Extra& extra, std::string_view token) {
  std::vector<std::string> notes;
  const std::string title = escape_control_characters(extra.title);
  // The removals stay recorded even when the install then fails. Their files go once the record
  // is saved.
  std::vector<const Extra*> displaced;
  auto unticked = edit_state(client, [&](LocalState& state) {
    // Worked out inside the edit, from the same state that is being changed, so the list of files
    // to delete below matches what was released.
    displaced = conflicting_installed(catalogue, extra, state);
    for (const Extra* other : displaced) {
      release_extra(client, state, *other);
      drop(state.extras_on, other->id);
      // Losing the tick this way is recorded as a decision too, just as when the player switches
      // the improvement off.
      append_once(state.extras_decided, other->id);
    }
  });
  if (!unticked) {
    return forward(std::move(unticked));
  }
  for (const Extra* other : displaced) {
    remove_extra(context.realm, client, *other);
    notes.push_back("Галочка «" + escape_control_characters(other->title) + "» снята: вместе с «" +
                    title + "» это не работает.");
  }
  auto installed = install_extra(context, client, extra, catalogue, token);
  if (!installed) {
    return forward(std::move(installed));
  }
  // False is a partial success, not an error: the player gets a note and the improvement is still
  // ticked below.
  if (!*installed) {
    notes.push_back(
        "«" + title +
        "» стоит, но часть файлов не скачалась с GitHub. Лаунчер докачает их позже сам.");
  }
  auto ticked = edit_state(client, [&](LocalState& state) {
    // Dropping before appending moves the id to the end without a duplicate: a, b, c becomes b, c,
    // a when a is switched on again. extras_decided keeps its order instead.
    drop(state.extras_on, extra.id);
    state.extras_on.push_back(extra.id);
    append_once(state.extras_decided, extra.id);
  });
  if (!ticked) {
    return forward(std::move(ticked));  // installed as recorded, but not ticked
  }
  return notes.empty() ? std::nullopt : std::optional(joined(notes));
}

Result<std::optional<std::string>> set_extra(Context& context, std::string_view id, bool on) {
  // One copy serves the whole command, so the token and the client folder come from the same
  // moment.
  const Config config = context.state.config();
  if (!config.token) {
    return fail(ErrorCode::kRefused, "Сначала войдите.");
  }
  const fs::path client = client_dir(context.platform, config);
  if (!has_wow_exe(client)) {
    return fail(ErrorCode::kRefused, "Сначала скачайте клиент или укажите папку с ним.");
  }
  // The job slot is claimed before the folder lock and before the catalogue is fetched. Both
  // holders stay in scope until the return, covering the install or removal.
  auto job = context.state.jobs.claim(JobKind::kExtra);
  if (!job.owned()) {
    return fail(ErrorCode::kBusy, std::string(kPauseFirst));
  }
  auto folder = FolderJobLock::take(client, FolderJob::kExtras);
  if (!folder) {
    return forward(std::move(folder));
  }
  // Switching off needs the catalogue as well, because the removal works from its lists of files,
  // folders and CVars.
  auto catalogue = fetch_catalogue(context, *config.token, client);
  if (!catalogue) {
    return forward(std::move(catalogue));
  }
  const Extra* extra = find_extra(*catalogue, id);
  if (extra == nullptr) {
    return fail(ErrorCode::kRefused, "Этого улучшения на сервере больше нет.");
  }
  if (on) {
    return switch_on(context, client, *catalogue, *extra, *config.token);
  }
  bool was_installed = false;
  auto unticked = edit_state(client, [&](LocalState& state) {
    // Remembered for after the save: files are deleted only if the record said installed.
    // Otherwise files of the same names could be the player's own.
    was_installed = state.extras.contains(extra->id);
    if (was_installed) {
      release_extra(client, state, *extra);
    }
    drop(state.extras_on, extra->id);
    append_once(state.extras_decided, extra->id);
  });
  if (!unticked) {
    return forward(std::move(unticked));  // nothing removed: still installed as recorded
  }
  if (was_installed) {
    remove_extra(context.realm, client, *extra);
  }
  // Done even when nothing was installed, since a paused or failed install can leave staged files
  // without a record.
  remove_in_client(client, extra_work_dir(client, extra->id));
  return std::optional<std::string>{};
}

}  // namespace hm
