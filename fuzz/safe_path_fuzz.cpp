// safe_relative_path: an accepted name holds no control character, backslash or colon, and joined
// to a folder it stays inside that folder; a name Windows accepts Linux accepts too, and holds
// none of the characters Windows refuses.
#include <filesystem>

#include "base/file_names.hpp"
#include "base/path_text.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  const std::string_view name = hm::fuzz::as_text(data, size);
  if (hm::safe_relative_path(name, hm::NameSystem::kWindows)) {
    check(hm::safe_relative_path(name, hm::NameSystem::kLinux),
          "a name Windows accepts Linux accepts");
    check(name.find_first_of("<>\"|?*") == std::string_view::npos,
          "a name Windows accepts has none of <>\"|?*");
  }
  if (!hm::safe_relative_path(name, hm::NameSystem::kLinux)) {
    return 0;
  }
  check(!hm::fuzz::has_ascii_control(name), "an accepted name has no control character");
  check(name.find_first_of("\\:") == std::string_view::npos,
        "an accepted name has no backslash or colon");
  const std::filesystem::path folder = "/client";
  const std::string joined =
      hm::utf8_from_path((folder / hm::path_from_utf8(name)).lexically_normal());
  check(joined.starts_with("/client/") && joined.size() > 8,
        "an accepted name stays inside the folder");
  return 0;
}
