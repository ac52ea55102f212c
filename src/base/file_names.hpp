// Which client-relative names the launcher writes: the safe name rule every name from the server
// must pass (a manifest's files, an improvement's files and folders), and how the system tells two
// names apart. Windows refuses more names than Linux and does not count letter case, so each rule
// takes the system whose names it checks: the build's own, unless a caller (the realm's publish
// tool) asks for the other. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/build_identity.hpp"

namespace hm {

enum class NameSystem { kLinux, kWindows };

inline constexpr NameSystem kThisSystem =
    build::kForWindows ? NameSystem::kWindows : NameSystem::kLinux;

// True when `name` is a forward-slash path that stays inside the folder it is joined to: not
// empty, no leading "/", no empty, "." or ".." component, no "\" or ":" anywhere (either would
// let a Windows path leave the folder or name a drive or stream), and no control character (a
// NUL cuts the name the system sees, so two names could reach one file).
// Windows also refuses what it cannot hold or would read as something else: any of <>"|?*, a
// component ending in "." or " " (Windows drops them, so "a." is the file "a"), and a device
// name as a component, with or without an extension and in any letter case (CON, PRN, AUX, NUL,
// COM0–COM9, LPT0–LPT9, and COM or LPT with ¹, ² or ³: "nul.txt" is the device NUL).
bool safe_relative_path(std::string_view name, NameSystem system = kThisSystem);

// The form in which the system compares two names; two names with one key are one file. Linux:
// the name itself. Windows ignores letter case: the key has the upper case of every letter of the
// Latin, Greek, Cyrillic and Armenian alphabets (the scripts of the names a realm publishes);
// other characters stay as they are.
std::string name_key(std::string_view name, NameSystem system = kThisSystem);

}  // namespace hm
