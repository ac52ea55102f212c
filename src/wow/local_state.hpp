// LocalState: what the launcher knows about one client folder, kept in .hollowmere/state.json
// inside it. Readers load it afresh; writers change it only through edit_state
// (wow/client_state.hpp). Any thread may call these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"

namespace hm {

// A file known to match its manifest entry when it was recorded.
struct VerifiedFile {
  std::uint64_t size = 0;
  std::uint64_t mtime = 0;  // whole seconds of Unix time, 0 when unknown
  std::string sha256;       // the manifest's digest text

  bool operator==(const VerifiedFile&) const = default;
};

struct LocalState {
  std::unordered_map<std::string, VerifiedFile> verified;  // manifest path -> entry
  std::optional<std::uint64_t> complete_manifest;
  std::optional<std::uint64_t> total;
  std::vector<std::string> autologin;
  std::vector<std::string> extras_on;
  std::unordered_map<std::string, std::string> extras;  // id -> installed version
  std::vector<std::string> extras_decided;
  std::unordered_map<std::string, std::uint64_t> extras_partial;  // id -> install time
  std::unordered_map<std::string, std::string> cvars_held;
  std::unordered_map<std::string, std::optional<std::string>> cvars_before;
  std::uint8_t defaults = 0;
  std::optional<std::string> wdb_content;

  bool operator==(const LocalState&) const = default;
};

// state.json's text: compact JSON, the twelve members in their fixed order.
std::string serialize_state(const LocalState& state);
// Any fault (not JSON, a wrong type, no `verified`) gives the default state.
LocalState parse_state(std::string_view text);

// The longest state.json that is read. A verified entry takes about 130 bytes, so a client of
// 10,000 files writes some 1.3 MB; 64 MiB holds half a million files and still keeps a runaway
// file from taking the process's memory.
inline constexpr std::uint64_t kMaxStateBytes = 64ULL << 20;

// Never fails: a missing, unreadable, broken or longer than kMaxStateBytes file gives the default
// state, and so does one behind a symbolic link (it is not this client's record).
LocalState load_state(const std::filesystem::path& client_dir);
// Creates the hidden folder when needed and replaces state.json atomically; a hidden folder that
// is a symbolic link is refused (the link clause of base/safe_path). Only edit_state calls it,
// under the folder's lock. The error (disk) is a sentence naming the file.
Result<void> save_state(const std::filesystem::path& client_dir, const LocalState& state);

}  // namespace hm
