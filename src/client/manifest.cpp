// Reading the manifest reply into its records.
#include "client/manifest.hpp"

namespace hm {

Result<Manifest> parse_manifest(std::string_view body) {
  auto json = parse_json_strict(body);
  if (!json) {
    return forward(std::move(json));
  }
  Manifest manifest;
  auto generated = member_u64(*json, "generated");
  auto total = member_u64(*json, "total");
  auto exe = member_string(*json, "exe");
  auto realmlist = member_string(*json, "realmlist");
  auto files = member_array(*json, "files");
  if (auto error = first_error(generated, total, exe, realmlist, files)) {
    return fail(*error);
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
