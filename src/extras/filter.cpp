// The catalogue's rules, one function each, and the locale filter.
#include "extras/filter.hpp"

#include <algorithm>
#include <vector>

#include "base/file_names.hpp"
#include "base/path_text.hpp"
#include "base/unicode.hpp"
#include "extras/extra_paths.hpp"
#include "wow/inspect.hpp"

namespace hm {

namespace {

// Decides which catalogue entries are acceptable. validate_extra chains small predicates, each
// judging one part of an extra, and a single failure rejects the whole entry. For files,
// classify_path picks the rule that applies to the name. fits_client_locales is a separate
// question, answered from the client's folders.
bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool plain_id(std::string_view id) {
  // all_of holds for an empty range, so the empty id needs its own test.
  return !id.empty() &&
         std::ranges::all_of(id, [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; });
}

// Interface/AddOns/<name>, in any case of the first two components, and nothing deeper.
bool addon_folder(std::string_view dir) {
  std::string lower(dir);
  std::ranges::transform(lower, lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return safe_relative_path(dir) && lower.starts_with("interface/addons/") &&
         std::ranges::count(dir, '/') == 2;
}

// On the raw-file host, and nothing in it that could change what is asked for.
bool clean_raw_url(std::string_view url, const RealmConfig& realm) {
  // The added "/" ends the host name; without it a longer host that merely begins with the origin
  // would match too.
  if (!url.starts_with(realm.raw_file_origin + "/")) {
    return false;
  }
  if (!is_valid_utf8(url) || has_control_character(url) ||
      url.find_first_of("?#\\") != std::string_view::npos) {
    return false;
  }
  for (std::size_t i = 0; i < url.size();) {
    // `point` needs no test of its own, because is_valid_utf8 has already ruled out malformed
    // sequences.
    auto point = decode_utf8(url, i);
    if (is_white_space(point->value)) {
      return false;
    }
    i += point->length;
  }
  return true;
}

bool file_allowed(const ManifestFile& file, const Extra& extra, const RealmConfig& realm) {
  if (!safe_relative_path(file.path)) {
    return false;
  }
  const PathClass kind = classify_path(file.path);
  if (file.url && (!clean_raw_url(*file.url, realm) || kind != PathClass::kAddonFile)) {
    return false;
  }
  switch (kind) {
    case PathClass::kRootFile:
      // classify_path calls any name without "/" a root file, so the list has to narrow it down. A
      // DLL must also match a known digest; other root files pass by name.
      return std::ranges::find(kRootFiles, file.path) != kRootFiles.end() &&
             (!is_dll_name(file.path) || is_known_build(realm, file.path, file.sha256));
    case PathClass::kAddonFile:
      return std::ranges::any_of(extra.dirs, [&](const std::string& dir) {
        // With dir Interface/AddOns/Clock, Interface/AddOns/Clock/a.lua passes, while
        // Interface/AddOns/Clock2/a.lua fails on the character after the prefix. The case must
        // match as well, and an extra without dirs can have no add-on files.
        return file.path.size() > dir.size() + 1 && file.path.starts_with(dir) &&
               file.path[dir.size()] == '/';
      });
    default:
      return true;
  }
}

// Every file has a place of its own: no path twice (the second would overwrite the first in the
// working folder) and no path that another one needs as a folder, with names compared as the
// system compares them (name_key: on Windows "a.lua" and "A.lua" are one place).
bool distinct_places(const Extra& extra) {
  std::vector<std::string> paths;
  for (const auto& file : extra.files) {
    paths.push_back(name_key(file.path));
  }
  // Ordered with '/' below every other byte, the paths inside a folder "p" come right after a
  // file "p" (before "p.lua" and the like), so comparing neighbours finds every clash.
  auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
  std::ranges::sort(paths, [&](std::string_view a, std::string_view b) {
    return std::ranges::lexicographical_compare(a, b, {}, rank, rank);
  });
  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    const std::string_view first = paths[i];
    const std::string_view next = paths[i + 1];
    if (next.starts_with(first) && (next.size() == first.size() || next[first.size()] == '/')) {
      return false;
    }
  }
  return true;
}

// No two add-on folders that are one folder to the system but spelled differently (on Windows
// "Interface/AddOns/Clock" and "Interface/AddOns/clock"): their files would meet in one folder
// and the removal of one would take the other's.
bool distinct_folders(const Extra& extra) {
  for (std::size_t i = 0; i < extra.dirs.size(); ++i) {
    for (std::size_t k = i + 1; k < extra.dirs.size(); ++k) {
      if (extra.dirs[i] != extra.dirs[k] && name_key(extra.dirs[i]) == name_key(extra.dirs[k])) {
        return false;
      }
    }
  }
  return true;
}

// The improvement's figure and its files' sizes, each and together, within kMaxExtraBytes.
bool sizes_fit(const Extra& extra) {
  std::uint64_t total = 0;
  for (const auto& file : extra.files) {
    if (file.size > kMaxExtraBytes - total) {
      return false;
    }
    total += file.size;
  }
  return extra.size <= kMaxExtraBytes;
}

bool seed_allowed(const std::string& name, const Extra& extra) {
  return std::ranges::any_of(
      extra.files, [&](const ManifestFile& file) { return !file.url && file.path == name; });
}

bool cvar_allowed(const std::pair<std::string, std::string>& cvar) {
  const auto& [name, value] = cvar;
  // "4" and "16" pass; "", "-1" and "10000" do not.
  return name == "gxMultisample" && !value.empty() && value.size() <= 4 &&
         std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_known_build(const RealmConfig& realm, std::string_view name, std::string_view sha256) {
  return std::ranges::any_of(realm.known_builds, [&](const KnownBuild& build) {
    return build.name == name && build.sha256 == sha256;
  });
}

bool validate_extra(const Extra& extra, const RealmConfig& realm) {
  return plain_id(extra.id) && !extra.files.empty() && sizes_fit(extra) &&
         std::ranges::all_of(extra.dirs, addon_folder) && distinct_folders(extra) &&
         std::ranges::all_of(
             extra.files,
             [&](const ManifestFile& file) { return file_allowed(file, extra, realm); }) &&
         distinct_places(extra) &&
         std::ranges::all_of(extra.seed,
                             [&](const std::string& name) { return seed_allowed(name, extra); }) &&
         std::ranges::all_of(extra.cvars, cvar_allowed);
}

bool fits_client_locales(const Extra& extra, const std::filesystem::path& client_dir) {
  bool has_locale_patch = false;
  for (const auto& file : extra.files) {
    if (classify_path(file.path) != PathClass::kLocalePatch) {
      continue;
    }
    has_locale_patch = true;
    std::error_code error;
    if (std::filesystem::is_directory(
            client_dir / "Data" / path_from_utf8(*patch_locale(file.path)), error)) {
      return true;
    }
  }
  return !has_locale_patch;
}

}  // namespace hm
