// Reading one file record.
#include "transfer/manifest_file.hpp"

namespace hm {

Result<ManifestFile> parse_manifest_file(const Json& value) {
  auto path = member_string(value, "path");
  auto size = member_u64(value, "size");
  auto sha256 = member_string(value, "sha256");
  auto url = member_optional_string(value, "url");
  // All four members are read before this check, and one bad member rejects the whole record; the
  // dereferences below rely on it having passed.
  if (auto error = first_error(path, size, sha256, url)) {
    return fail(*error);
  }
  return ManifestFile{std::move(*path), *size, std::move(*sha256), std::move(*url)};
}

}  // namespace hm
