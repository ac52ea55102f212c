// The improvements catalogue: a file is refused only as a whole (not strict JSON, or no "extras"
// list), never for one broken improvement; the records read from an accepted file, written out
// as a catalogue again, read back equal; a refused file gives a sentence without a raw control
// character; and every improvement the safety filter passes stays inside the client folder: each
// name (file, dir, seed, the id's work folder) joins to a path under it without a control
// character, each dir is one add-on folder, each file the installer does not place by name lies
// in one of those dirs, no two files share a place (the same path, or one inside the other), the
// sizes fit on a disk, and a raw-host address sits on the realm's raw-file origin.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>

#include "core/realm_config.hpp"
#include "extras/extra_paths.hpp"
#include "extras/filter.hpp"
#include "file_records.hpp"
#include "fuzz_check.hpp"
#include "site/errors.hpp"

namespace {

hm::Json catalogue_of(const hm::ExtrasIndex& index) {
  hm::Json list = hm::Json::array();
  for (const auto& extra : index.extras) {
    hm::Json cvars = hm::Json::object();
    for (const auto& [name, value] : extra.cvars) {
      cvars[name] = value;
    }
    list.push_back({{"id", extra.id},
                    {"title", extra.title},
                    {"note", extra.note},
                    {"version", extra.version},
                    {"size", extra.size},
                    {"files", hm::fuzz::file_records_json(extra.files)},
                    {"dirs", extra.dirs},
                    {"seed", extra.seed},
                    {"cvars", std::move(cvars)},
                    {"default_on", extra.default_on},
                    {"needs_vulkan", extra.needs_vulkan}});
  }
  return {{"extras", std::move(list)}};
}

// A C0 control, DEL, or a C1 control written as UTF-8.
bool has_control(std::string_view text) {
  if (hm::fuzz::has_ascii_control(text)) {
    return true;
  }
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) {
      return true;
    }
  }
  return false;
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return result;
}

// Joined to a client folder, the name is a path strictly below it that nothing in it can bend:
// no control character, no back-slash or colon, no empty, "." or ".." component.
bool stays_inside(std::string_view name) {
  if (name.empty() || name.front() == '/' || has_control(name) ||
      name.find_first_of("\\:") != std::string_view::npos) {
    return false;
  }
  for (const auto& part : std::filesystem::path(name)) {
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
  }
  const std::filesystem::path folder = "/client";
  const std::string joined = (folder / std::filesystem::path(name)).lexically_normal().string();
  return joined.starts_with("/client/") && joined.size() > 8 && !joined.ends_with("/");
}

void check_accepted(const hm::Extra& extra, const hm::RealmConfig& realm) {
  using hm::fuzz::check;
  // The id names the work folder ("extra-<id>") and a folder of the site's address.
  check(stays_inside(extra.id) && extra.id.find_first_of("/?#% ") == std::string::npos,
        "an accepted id is one folder name that needs no escaping in an address");
  check(!extra.files.empty(), "an accepted improvement has files");
  for (const auto& dir : extra.dirs) {
    check(stays_inside(dir), "an accepted dir stays inside the client folder");
    const std::string name = lower(dir);
    check(name.starts_with("interface/addons/") && std::ranges::count(dir, '/') == 2,
          "an accepted dir is one add-on folder");
  }
  for (const auto& file : extra.files) {
    check(stays_inside(file.path), "an accepted file name stays inside the client folder");
    const hm::PathClass kind = hm::classify_path(file.path);
    if (kind == hm::PathClass::kRootFile) {
      check(std::ranges::find(hm::kRootFiles, file.path) != hm::kRootFiles.end(),
            "an accepted root file is one of the listed names");
      check(!hm::is_dll_name(file.path) || hm::is_known_build(realm, file.path, file.sha256),
            "an accepted DLL is a known build");
    } else if (kind == hm::PathClass::kAddonFile) {
      check(std::ranges::any_of(extra.dirs,
                                [&](const std::string& dir) {
                                  return file.path.starts_with(dir + "/") &&
                                         file.path.size() > dir.size() + 1;
                                }),
            "an accepted add-on file lies inside one of its dirs");
    }
    if (file.url) {
      check(kind == hm::PathClass::kAddonFile, "only add-on files come from the raw-file host");
      check(file.url->starts_with(realm.raw_file_origin + "/") && !has_control(*file.url) &&
                file.url->find_first_of(" ?#\\") == std::string::npos,
            "a raw-host address is a clean one on the raw-file origin");
    }
  }
  std::set<std::string_view> paths;
  std::uint64_t total = 0;
  for (const auto& file : extra.files) {
    check(paths.insert(file.path).second, "an accepted improvement names each path once");
    check(file.size <= hm::kMaxExtraBytes && total <= hm::kMaxExtraBytes - file.size,
          "an accepted improvement's files fit on a disk");
    total += file.size;
  }
  check(extra.size <= hm::kMaxExtraBytes, "an accepted improvement's size fits on a disk");
  for (const auto& file : extra.files) {
    for (auto slash = file.path.find('/'); slash != std::string::npos;
         slash = file.path.find('/', slash + 1)) {
      check(!paths.contains(std::string_view(file.path).substr(0, slash)),
            "no accepted file lies inside another one's path");
    }
  }
  for (const auto& name : extra.seed) {
    check(std::ranges::any_of(
              extra.files,
              [&](const hm::ManifestFile& file) { return !file.url && file.path == name; }),
          "an accepted seed name is a file served by the site");
  }
  for (const auto& [name, value] : extra.cvars) {
    check(name == "gxMultisample" && !value.empty() && value.size() <= 4 &&
              std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; }),
          "the only accepted setting is gxMultisample of one to four digits");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  static const hm::RealmConfig realm = hm::compiled_realm_config();
  const std::string_view text = hm::fuzz::as_text(data, size);
  auto index = hm::parse_extras_index(text);
  if (!index) {
    check(!hm::fuzz::has_ascii_control(hm::bad_reply_error(index.error().text).text),
          "the bad-reply sentence has no raw control character");
    auto json = hm::parse_json_strict(text);
    check(!json || !hm::member_array(*json, "extras"),
          "a strict JSON file with an extras list reads, whatever its improvements hold");
    return 0;
  }
  auto again = hm::parse_extras_index(catalogue_of(*index).dump());
  check(again.has_value(), "the records written as a catalogue read back");
  check(again->extras == index->extras, "the records read back equal");
  for (const auto& extra : index->extras) {
    if (hm::validate_extra(extra, realm)) {
      check_accepted(extra, realm);
    }
  }
  return 0;
}
