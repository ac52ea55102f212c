// Defaults, conflicts and the list rows.
#include "extras/choices.hpp"

#include <algorithm>
#include <unordered_set>

#include "extras/extra_paths.hpp"

namespace hm {

namespace {

// Works out, from the catalogue and the stored local state, which extras count as on and which
// installed ones stand in the way. is_default_candidate judges one extra and conflicts_with one
// pair; conflicting_installed runs the pair test over the catalogue, and extra_items combines both
// results into rows that to_json can serialise. The state is only read here.
bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::ranges::find(list, id) != list.end();
}

}  // namespace

bool is_default_candidate(const LocalState& state, const Extra& extra, bool own_client,
                          Platform& platform) {
  return !own_client && extra.default_on && !contains(state.extras_decided, extra.id) &&
         !contains(state.extras_on, extra.id) &&
         (!extra.needs_vulkan || platform.vulkan_available());
}

bool conflicts_with(const Extra& target, const LocalState& state, const Extra& other) {
  if (other.id == target.id || !state.extras.contains(other.id)) {
    return false;
  }
  // The match is exact: two extras that both list d3d9.dll conflict, two that share only an add-on
  // path do not.
  return std::ranges::any_of(target.files, [&](const ManifestFile& mine) {
    return is_single_slot(mine.path) &&
           std::ranges::any_of(
               other.files, [&](const ManifestFile& theirs) { return theirs.path == mine.path; });
  });
}

std::vector<const Extra*> conflicting_installed(const std::vector<Extra>& catalogue,
                                                const Extra& target, const LocalState& state) {
  std::vector<const Extra*> found;
  for (const Extra& other : catalogue) {
    if (conflicts_with(target, state, other)) {
      // The pointers refer to elements of `catalogue`, so they hold only while that vector lives
      // and is not resized.
      found.push_back(&other);
    }
  }
  return found;
}

Json to_json(const ExtraItem& item) {
  // An extra that is not installed gets an explicit null, so the key is present in each row.
  return Json{{"id", item.id},
              {"title", item.title},
              {"note", item.note},
              {"version", item.version},
              {"size", item.size},
              {"on", item.on},
              {"installed", item.installed ? Json(*item.installed) : Json(nullptr)}};
}

std::vector<ExtraItem> extra_items(const std::vector<Extra>& catalogue, const LocalState& state,
                                   bool own_client, Platform& platform) {
  // Both sets must be full before the first row is built, because an extra can be displaced by a
  // candidate that comes later in the catalogue.
  std::unordered_set<std::string> candidates;
  std::unordered_set<std::string> displaced;
  for (const Extra& extra : catalogue) {
    if (is_default_candidate(state, extra, own_client, platform)) {
      candidates.insert(extra.id);
      for (const Extra* other : conflicting_installed(catalogue, extra, state)) {
        displaced.insert(other->id);
      }
    }
  }
  std::vector<ExtraItem> items;
  for (const Extra& extra : catalogue) {
    auto installed = state.extras.find(extra.id);
    // Say A is installed and in extras_on, B is a default candidate, and both own d3d9.dll: B's
    // row is on, A's is off, yet A still shows its installed version.
    items.push_back(
        {extra.id, extra.title, extra.note, extra.version, extra.size,
         candidates.contains(extra.id) ||
             (contains(state.extras_on, extra.id) && !displaced.contains(extra.id)),
         installed == state.extras.end() ? std::nullopt : std::optional(installed->second)});
  }
  return items;
}

}  // namespace hm
