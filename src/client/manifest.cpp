// Reading the manifest reply into its records.
#include "client/manifest.hpp"

namespace hm {

Result<ManifestFile> parse_manifest_file(const Json& value) {
  auto path = member_string(value, "path");
  if (!path) {
    return fail(path.error());
  }
  auto size = member_u64(value, "size");
  if (!size) {
    return fail(size.error());
  }
  auto sha256 = member_string(value, "sha256");
  if (!sha256) {
    return fail(sha256.error());
  }
  auto url = member_optional_string(value, "url");
  if (!url) {
    return fail(url.error());
  }
  return ManifestFile{std::move(*path), *size, std::move(*sha256), std::move(*url)};
}

Result<Manifest> parse_manifest(std::string_view body) {
  auto json = parse_json_strict(body);
  if (!json) {
    return fail(json.error());
  }
  Manifest manifest;
  auto generated = member_u64(*json, "generated");
  if (!generated) {
    return fail(generated.error());
  }
  auto total = member_u64(*json, "total");
  if (!total) {
    return fail(total.error());
  }
  auto exe = member_string(*json, "exe");
  if (!exe) {
    return fail(exe.error());
  }
  auto realmlist = member_string(*json, "realmlist");
  if (!realmlist) {
    return fail(realmlist.error());
  }
  auto files = member_array(*json, "files");
  if (!files) {
    return fail(files.error());
  }
  manifest.generated = *generated;
  manifest.total = *total;
  manifest.exe = std::move(*exe);
  manifest.realmlist = std::move(*realmlist);
  manifest.files.reserve((*files)->size());
  for (const auto& element : **files) {
    auto file = parse_manifest_file(element);
    if (!file) {
      return fail(prefixed("files[" + std::to_string(manifest.files.size()) + "]: ",
                           std::move(file).error()));
    }
    manifest.files.push_back(std::move(*file));
  }
  return manifest;
}

}  // namespace hm
