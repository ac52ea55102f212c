// safe_relative_path: an accepted name holds no control character, backslash or colon, and joined
// to a folder it stays inside that folder.
#include <filesystem>

#include "base/safe_path.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  const std::string_view name = hm::fuzz::as_text(data, size);
  if (!hm::safe_relative_path(name)) {
    return 0;
  }
  check(!hm::fuzz::has_ascii_control(name), "an accepted name has no control character");
  check(name.find_first_of("\\:") == std::string_view::npos,
        "an accepted name has no backslash or colon");
  const std::filesystem::path folder = "/client";
  const std::string joined = (folder / std::filesystem::path(name)).lexically_normal().string();
  check(joined.starts_with("/client/") && joined.size() > 8,
        "an accepted name stays inside the folder");
  return 0;
}
