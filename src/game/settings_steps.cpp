// First-run defaults and held CVars.
#include "game/settings_steps.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "wow/client_state.hpp"
#include "wow/cvars.hpp"

namespace hm {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kFirstRunDefaults{{
    {"gxWindow", "1"},
    {"gxMaximize", "1"},
    {"cameraDistanceMaxFactor", "2"},
    {"Sound_EnableSoundWhenGameIsInBG", "1"},
}};

// Stored as a number in LocalState.defaults, so existing values must keep their meaning.
enum DefaultsProgress : std::uint8_t { kNothingDone = 0, kFirstRunWritten = 1, kFinished = 2 };

}  // namespace

void apply_first_run_defaults(const std::filesystem::path& client_dir) {
  const std::uint8_t defaults = load_state(client_dir).defaults;
  auto record = [&](std::uint8_t reached) {
    (void)edit_state(client_dir, [&](LocalState& state) { state.defaults = reached; });
  };
  // The game writes hwDetect "0" once it has detected the hardware and chosen its own settings.
  bool hardware_detected = read_cvar(client_dir, "hwDetect") == "0";
  if (defaults == kNothingDone) {
    // The game has already chosen its settings, so nothing is written and the farclip step is
    // skipped too: progress goes from 0 straight to 2.
    if (hardware_detected) {
      record(kFinished);
      return;
    }
    std::vector<CvarChange> missing;
    for (auto [name, value] : kFirstRunDefaults) {
      // A CVar that already has a value keeps it.
      if (!read_cvar(client_dir, name)) {
        missing.push_back({std::string(name), std::string(value)});
      }
    }
    // A failed write leaves the progress at 0 for another try at the next play; having nothing to
    // add counts as written.
    if (!missing.empty() && !set_cvars(client_dir, missing)) {
      return;
    }
    record(kFirstRunWritten);
  } else if (defaults == kFirstRunWritten && hardware_detected) {
    // Waits for a later play, after the hardware detection, whose own choice of settings could
    // replace an earlier value.
    if (set_cvars(client_dir, {{"farclip", "1277"}})) {
      record(kFinished);
    }
  }
}

void reassert_held_cvars(const std::filesystem::path& client_dir) {
  LocalState state = load_state(client_dir);
  if (state.cvars_held.empty()) {
    return;
  }
  std::vector<CvarChange> changes;
  // The recorded value wins over whatever the config holds now. Going straight to set_cvars leaves
  // `cvars_before` untouched.
  for (const auto& [name, value] : state.cvars_held) {
    changes.push_back({name, value});
  }
  (void)set_cvars(client_dir, changes);
}

}  // namespace hm
