// Manifest: the server's list of the client's files, fetched anew by every download and by the
// update check and never stored. ManifestFile is also the file record of an improvement.
// Any thread may call these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"

namespace hm {

struct ManifestFile {
  std::string path;  // client-relative, "/" between components
  std::uint64_t size = 0;
  std::string sha256;              // 64 lower-case hexadecimal digits
  std::optional<std::string> url;  // improvements only; the client engine ignores it

  bool operator==(const ManifestFile&) const = default;
};

struct Manifest {
  std::uint64_t generated = 0;  // edition stamp, compared for equality only
  std::uint64_t total = 0;      // the server's figure for the whole client, in bytes
  std::string exe;
  std::string realmlist;
  std::vector<ManifestFile> files;  // in the order of the check pass
};

// One file record; the error is a short English description of the fault.
Result<ManifestFile> parse_manifest_file(const Json& value);
// The whole reply body. All five members are required, unknown ones are ignored; the error is a
// short English description meant to follow "Неверный ответ сервера: ".
Result<Manifest> parse_manifest(std::string_view body);

}  // namespace hm
