// Sorting names into their classes.
#include "extras/extra_paths.hpp"

#include <algorithm>
#include <span>

#include "base/ascii.hpp"
#include "wow/inspect.hpp"

namespace hm {

namespace {

// Sorts a client-relative name into one class by comparing it with fixed names and asking
// patch_locale, and treats what is left as an add-on file. The disk is not consulted.
constexpr std::array<std::string_view, 8> kPatchSlots{
    "Data/patch-M.MPQ", "Data/patch-N.MPQ", "Data/patch-P.MPQ", "Data/patch-Q.MPQ",
    "Data/patch-S.MPQ", "Data/patch-T.MPQ", "Data/patch-W.MPQ", "Data/patch-X.MPQ",
};
// Here "xxXX" is literal text to be matched as it stands, not a pattern.
constexpr std::array<std::string_view, 2> kLocaleTemplates{
    "Data/xxXX/patch-xxXX-U.MPQ",
    "Data/xxXX/patch-xxXX-V.MPQ",
};

bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
  return std::ranges::find(names, name) != names.end();
}

}  // namespace

PathClass classify_path(std::string_view name) {
  if (name.find('/') == std::string_view::npos) {
    return PathClass::kRootFile;
  }
  if (is_one_of(name, kPatchSlots)) {
    return PathClass::kPatchSlot;
  }
  if (is_one_of(name, kLocaleTemplates)) {
    return PathClass::kLocaleTemplate;
  }
  if (patch_locale(name)) {
    return PathClass::kLocalePatch;
  }
  return PathClass::kAddonFile;
}

bool is_single_slot(std::string_view name) {
  return classify_path(name) != PathClass::kAddonFile;
}

bool is_dll_name(std::string_view name) {
  // The size test must come first: for "dll" the subtraction would wrap around and substr would
  // throw.
  return name.size() >= 4 && equals_ignoring_ascii_case(name.substr(name.size() - 4), ".dll");
}

}  // namespace hm
