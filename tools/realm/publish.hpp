// Publishing a client folder: manifest.json beside it (every file with its size and SHA-256,
// hashed in parallel) and the file records of the improvements catalogue in _extras/extras.json.
// Call from one thread; it starts its own hashing threads. The Windows tests' build has publish
// alone, done by the host's tool (realm_folder_windows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/json.hpp"

namespace hm::realm {

// The manifest of `client_dir`: {"generated", "total", "exe", "realmlist", "files"}, files sorted
// by path ('/' separators), the _extras folder and hidden names left out.
hm::Result<hm::Json> build_manifest(const std::filesystem::path& client_dir,
                                    std::uint64_t generated);

// Writes build_manifest(now) to client_dir/../manifest.json (now: the Unix time, or one more
// than the stamp of the manifest it replaces when that is not older), and when
// client_dir/_extras/extras.json exists, fills in the size and sha256 of every improvement file
// served by the site (from _extras/<id>/<path>) or by the dev raw-file host (from ../raw/) and
// each improvement's total size.
hm::Result<void> publish(const std::filesystem::path& client_dir);

}  // namespace hm::realm
