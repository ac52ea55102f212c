// The window's arguments and its automation-only development overrides.
#include "window/launch_options.hpp"

#include "core/dev_overrides.hpp"

namespace hm::window {

// Turns the arguments into LaunchOptions, failing at the first one it does not know. The other two
// functions act only when the parsed automation flag is set, so parsing comes first.
Result<LaunchOptions> parse_launch_options(const std::vector<std::string>& args) {
  LaunchOptions options;
  for (const std::string& argument : args) {
    if (argument == "--automation") {
      options.automation = true;
    } else {
      return fail("unknown argument " + argument);
    }
  }
  return options;
}

std::optional<std::filesystem::path> scripted_folder(const LaunchOptions& options) {
  const char* folder = dev_override("HOLLOWMERE_TEST_PICK_DIR");
  // An empty folder passes this check: it is the "cancelled" answer, while nullopt leaves the real
  // dialog in use.
  if (!options.automation || folder == nullptr) {
    return std::nullopt;
  }
  return std::filesystem::path(folder);
}

void apply_test_updater_key(const LaunchOptions& options, RealmConfig& realm) {
  if (const char* key = dev_override("HOLLOWMERE_TEST_UPDATER_KEY");
      options.automation && key != nullptr) {
    realm.updater_key = key;
  }
}

}  // namespace hm::window
