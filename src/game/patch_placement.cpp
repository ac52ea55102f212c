// Login patch placement with its ownership rule (LocalState.autologin).
#include "game/patch_placement.hpp"

#include <algorithm>
#include <system_error>

#include "base/atomic_write.hpp"
#include "base/path_text.hpp"
#include "base/sha256.hpp"
#include "wow/client_state.hpp"
#include "wow/inspect.hpp"
#include "wow/wow_patch.hpp"

namespace hm {

std::filesystem::path login_patch_path(const std::filesystem::path& locale_dir) {
  std::string locale = utf8_from_path(locale_dir.filename());
  return locale_dir / path_from_utf8("patch-" + locale + "-L.MPQ");
}

bool place_login_patch(const std::filesystem::path& client_dir, std::string_view archive) {
  const bool accepts = !archive.empty() && exe_has_interface_patch(client_dir / "Wow.exe");
  LocalState state = load_state(client_dir);
  const std::string fingerprint = sha256_hex(archive);
  auto is_own = [&](const std::string& digest) {
    return std::ranges::find(state.autologin, digest) != state.autologin.end();
  };
  // Recorded before it is written: a placed archive without its digest in the record would pass
  // for someone else's at every later play.
  if (accepts && !is_own(fingerprint)) {
    auto recorded = edit_state(client_dir, [&](LocalState& fresh) {
      if (std::ranges::find(fresh.autologin, fingerprint) == fresh.autologin.end()) {
        fresh.autologin.push_back(fingerprint);
      }
    });
    if (!recorded) {
      return false;
    }
    state.autologin.push_back(fingerprint);
  }

  bool ok = accepts;
  for (const auto& locale_dir : locale_dirs(client_dir)) {
    auto path = login_patch_path(locale_dir);
    std::error_code error;
    const bool present = std::filesystem::exists(path, error) || error;
    // Hashed as it is read, so that a file of any size costs no memory.
    auto existing = sha256_file(path);
    std::string digest = existing ? *existing : std::string();
    // A file we cannot read is treated like someone else's: left alone.
    if (present && (!existing || !is_own(digest))) {
      ok = false;
      continue;
    }
    if (!accepts) {
      if (existing) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
      }
    } else if (!existing || digest != fingerprint) {
      if (!write_file_atomically(path, archive)) {
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace hm
