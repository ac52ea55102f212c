// The safety filter of the catalogue: which published improvements the launcher accepts, and the
// locale filter that hides those the client has no folder for. Pure but for the folder test of
// the locale filter; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/realm_config.hpp"
#include "extras/extra.hpp"

namespace hm {

// No improvement, and no file of one, is larger than this: 64 TiB is beyond any disk a player
// has (the largest improvement is a texture pack of a few GB), so a larger figure is a broken
// or hostile entry, and sums of accepted sizes cannot wrap around.
inline constexpr std::uint64_t kMaxExtraBytes = 1ULL << 46;

// (name, digest) equals a row of the realm's known DLL builds.
bool is_known_build(const RealmConfig& realm, std::string_view name, std::string_view sha256);

// Every rule: a plain id; files present; dirs one add-on folder each, no two of them one folder
// to the system; safe names; each path once, and none a folder of another (names compared as the
// system compares them); sizes within kMaxExtraBytes; raw-file host addresses only for
// add-on files, clean and on realm.raw_file_origin; add-on files inside dirs; root files from the
// list, DLLs only known builds served by the site; seed names of site files; gxMultisample of one
// to four digits as the only setting.
bool validate_extra(const Extra& extra, const RealmConfig& realm);

// An improvement with locale patches stays when at least one of their locale folders exists in
// the client's Data folder; one without locale patches always stays.
bool fits_client_locales(const Extra& extra, const std::filesystem::path& client_dir);

}  // namespace hm
