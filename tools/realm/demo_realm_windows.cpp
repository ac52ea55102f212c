// The demo realm for the Windows tests under Wine: `hollowmere-realm init` of the host makes the
// folder (its accounts are hashed with OpenSSL, which the Windows build lacks), then the folder
// gets the TLS files whose CA the tests' Wine prefix trusts, so that its servers are trusted as
// WinHTTP checks them. A folder that never sees init_realm makes a CA of its own, trusted nowhere.
#include "realm/demo_realm.hpp"

#include <string>

#include "realm/host_process_windows.hpp"

namespace hm::realm {

hm::Result<void> init_realm(const std::filesystem::path& dir, std::uint64_t client_size_bytes) {
  auto host_dir = host_path(dir);
  if (!host_dir) {
    return fail(host_dir.error().text);
  }
  auto made = run_host_program({HOLLOWMERE_REALM_TOOL, "init", *host_dir, "--client-size",
                                std::to_string(client_size_bytes)});
  if (!made) {
    return made;
  }
  auto trusted = windows_path(HOLLOWMERE_WINE_REALM_TLS);
  if (!trusted) {
    return fail(trusted.error().text);
  }
  std::error_code error;
  std::filesystem::copy(
      *trusted, dir / "tls",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      error);
  if (error) {
    return fail("the trusted TLS files: " + error.message());
  }
  return {};
}

}  // namespace hm::realm
