// Manifest: the server's list of the client's files, fetched anew by every download and by the
// update check and never stored. Its file records (ManifestFile) are those of improvements too.
// Any thread may call these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "transfer/manifest_file.hpp"

namespace hm {

struct Manifest {
  std::uint64_t generated = 0;  // edition stamp, compared for equality only
  std::uint64_t total = 0;      // the server's figure for the whole client, in bytes
  std::string exe;
  std::string realmlist;
  std::vector<ManifestFile> files;  // in the order of the check pass
};

// The whole reply body. All five members are required, unknown ones are ignored; the error is a
// short description meant to follow "Неверный ответ сервера: ".
Result<Manifest> parse_manifest(std::string_view body);

}  // namespace hm
