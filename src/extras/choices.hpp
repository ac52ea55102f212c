// What the player's choices and the catalogue make of each improvement: default candidates,
// conflicts between improvements, and the list the `extras` command answers. Pure but for the
// Vulkan probe the default rule may ask; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "extras/extra.hpp"
#include "platform/platform.hpp"
#include "wow/local_state.hpp"

namespace hm {

// Switched on by default: not an own client, default_on, neither decided nor on, and no Vulkan
// need or a Vulkan 1.3 device (the probe is asked only then).
bool is_default_candidate(const LocalState& state, const Extra& extra, bool own_client,
                          Platform& platform);

// `other` is another improvement, installed, sharing a single-slot name with `target`.
bool conflicts_with(const Extra& target, const LocalState& state, const Extra& other);

// The catalogue's installed improvements that conflict with `target`, in catalogue order.
std::vector<const Extra*> conflicting_installed(const std::vector<Extra>& catalogue,
                                                const Extra& target, const LocalState& state);

// One row of the improvements list, members in the order the page reads them.
struct ExtraItem {
  std::string id;
  std::string title;
  std::string note;
  std::string version;
  std::uint64_t size = 0;
  bool on = false;
  std::optional<std::string> installed;

  bool operator==(const ExtraItem&) const = default;
};

Json to_json(const ExtraItem& item);

// The list as the next start of the game will leave it: defaults still to apply are on, and
// installed improvements such a default will push out are off.
std::vector<ExtraItem> extra_items(const std::vector<Extra>& catalogue, const LocalState& state,
                                   bool own_client, Platform& platform);

}  // namespace hm
