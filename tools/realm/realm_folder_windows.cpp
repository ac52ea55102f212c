// The realm folders of the Windows tests under Wine, made and published by the host's
// hollowmere-realm: its accounts are hashed with OpenSSL, which the Windows build lacks, and its
// walk of the client reads names as they are and has no path length limit, where the Windows C
// runtime's directory listing stops at 260 characters. A folder made here then gets the TLS files
// whose CA the tests' Wine prefix trusts, so that WinHTTP trusts its servers; a folder that never
// sees init_realm makes a CA of its own on its first start, trusted nowhere.
#include <string>

#include "realm/demo_realm.hpp"
#include "realm/host_process_windows.hpp"
#include "realm/publish.hpp"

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

hm::Result<void> publish(const std::filesystem::path& client_dir) {
  auto host_dir = host_path(client_dir);
  if (!host_dir) {
    return fail(host_dir.error().text);
  }
  return run_host_program({HOLLOWMERE_REALM_TOOL, "publish", *host_dir});
}

}  // namespace hm::realm
