// The game's console variables in WTF\Config.wtf: the general editor used by play and by the
// improvement installer, and the reader. Whole-file read, change and rewrite; no locking, so only
// one task may edit the file at a time (play before the start, installs holding the job slot).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace hm {

// Set `name` to `value`, or remove it when `value` is nullopt.
struct CvarChange {
  std::string name;
  std::optional<std::string> value;
};

// Each change's name (as spelled in the change) -> the value the CVar had before, or nullopt.
using CvarsBefore = std::map<std::string, std::optional<std::string>>;

// Applies the changes in place of the first matching line (names compared ignoring ASCII case),
// drops later lines of a changed CVar and appends the changes the file did not hold. When the
// list names a CVar more than once, its first change decides and the others write nothing. A name
// that is empty or holds white space refuses the whole edit (nothing is written), as does a value
// write_wtf_lines refuses; any other error is the system's description of creating WTF or writing
// the file.
Result<CvarsBefore> set_cvars(const std::filesystem::path& client_dir,
                              const std::vector<CvarChange>& changes);

// The value of the first setting line for `name`; nullopt when the file or the CVar is missing.
std::optional<std::string> read_cvar(const std::filesystem::path& client_dir,
                                     std::string_view name);

}  // namespace hm
