// How each system keeps the bundle's `current`: bundle_current_posix.cpp (a symbolic link) and
// bundle_current_windows.cpp (a marker file). Only bundle_layout.cpp and these two include it;
// make_current (bundle_layout.hpp) is theirs too. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hm {

// Whether `current` is what a bundle install keeps there: a link, or a plain file (no link).
bool is_current_of_a_bundle(const std::filesystem::path& current);

// The name `current` gives as it stands, not yet checked; nothing when it cannot be read.
std::optional<std::string> version_named_by_current(const std::filesystem::path& current);

}  // namespace hm
