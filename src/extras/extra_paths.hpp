// The classes of an improvement file's client-relative name, which decide where it may go and
// whether only one improvement may own it. Pure; any thread.
#pragma once

#include <array>
#include <string_view>

namespace hm {

enum class PathClass {
  kRootFile,        // no "/": next to Wow.exe
  kPatchSlot,       // one of the eight "Data/patch-?.MPQ" slots
  kLocaleTemplate,  // "Data/xxXX/patch-xxXX-U.MPQ" or "-V.MPQ": one copy per locale folder
  kLocalePatch,     // "Data/<L>/patch-<L>-X.MPQ" for one real locale L
  kAddonFile,       // anything else: inside one of the improvement's dirs
};

// The names a root file may have.
inline constexpr std::array<std::string_view, 9> kRootFiles{
    "d3d9.dll",
    "kvq_cursors.bin",
    "LICENSE-dxvk.txt",
    "version.dll",
    "wow_optimize.dll",
    "wow_optimize.sym",
    "LICENSE-wow_optimize.txt",
    "AwesomeWotlkLib.dll",
    "LICENSE-AwesomeWotlk.txt",
};

// The classes tested in the order of PathClass.
PathClass classify_path(std::string_view name);

// Root files, patch slots, locale templates and locale patches: names one improvement owns at a
// time. Add-on files never conflict.
bool is_single_slot(std::string_view name);

// The name ends in ".dll", compared in lower case.
bool is_dll_name(std::string_view name);

}  // namespace hm
