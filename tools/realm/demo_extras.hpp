// The demo realm's improvements: a catalogue with one improvement of every kind (an add-on with a
// seed file, a twenty-file add-on, DLLs next to Wow.exe, a patch slot shared by two, a locale
// template, a locale patch for a locale the sample client lacks, an add-on with files on the
// raw-file host) and their files. The DLLs are deterministic stand-ins, so their digests are
// fixed: the dev build's known builds (CMakePresets.json) are those digests. One thread.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hm::realm {

// The DLL names of the build configuration's known builds.
inline constexpr std::array<std::string_view, 4> kFakeDllNames{
    "d3d9.dll", "version.dll", "wow_optimize.dll", "AwesomeWotlkLib.dll"};

// The stand-in build of a DLL: the same bytes for the same name, different for each name.
std::string fake_dll(std::string_view name);
// The stand-in for the retired ReShade d3d9.dll (the dev build's retired ReShade digest).
std::string fake_reshade_d3d9();

// The twenty-file add-on (the benchmark updates one of its files).
inline constexpr std::string_view kIconsId = "hollowmere-icons";

// Writes realm_dir/client/_extras/ (extras.json with empty sizes and digests, and the site's
// files) and realm_dir/raw/ (the raw-file host's files); publish fills in the records.
hm::Result<void> write_demo_extras(const std::filesystem::path& realm_dir);

}  // namespace hm::realm
