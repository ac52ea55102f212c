// ManifestFile: one file as the server lists it, for the client manifest and for an improvement
// alike: where it goes, how long it is, its digest and (improvements only) where it comes from.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// One file record; the error is a short description of the fault.
Result<ManifestFile> parse_manifest_file(const Json& value);

}  // namespace hm
