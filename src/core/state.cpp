// Saving the shared settings.
#include "core/state.hpp"

namespace hm {

Result<void> save_settings(AppState& state, Platform& platform) {
  std::lock_guard saving(state.save_mutex_);
  return save_config(platform, state.config());
}

}  // namespace hm
