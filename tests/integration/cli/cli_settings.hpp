// Where the terminal front end started by these tests keeps its settings: on Linux under the
// test's own HOME, on Windows in the user's roaming application data, which the tests' Wine prefix
// shares between the suites (hence the suite's resource lock) and each test here empties.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "base/build_identity.hpp"
#include "base/path_text.hpp"

namespace hm::test {

inline std::filesystem::path cli_settings_folder(const std::filesystem::path& home) {
  if constexpr (build::kForWindows) {
    return path_from_utf8(std::getenv("APPDATA")) / "com.orvane.hollowmere";
  } else {
    return home / ".config" / "com.orvane.hollowmere";
  }
}

}  // namespace hm::test
