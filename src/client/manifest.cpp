// Reading the manifest reply into its records. The file list is read record by record as the
// text goes by: a client of many thousand files never stands in memory as a document as well.
#include "client/manifest.hpp"

namespace hm {

Result<Manifest> parse_manifest(std::string_view body) {
  Manifest manifest;
  const JsonStream<Json> files{
      .member = "files",
      .take = [&manifest](std::string_view /*name*/, Json&& element) -> Result<void> {
        auto file = parse_manifest_file(element);
        if (!file) {
          return fail(prefixed("files[" + std::to_string(manifest.files.size()) + "]: ",
                               std::move(file).error()));
        }
        manifest.files.push_back(std::move(*file));
        return ok();
      }};
  auto json = parse_json_strict(body, files);
  if (!json) {
    return forward(std::move(json));
  }
  auto generated = member_u64(*json, "generated");
  auto total = member_u64(*json, "total");
  auto exe = member_string(*json, "exe");
  auto realmlist = member_string(*json, "realmlist");
  auto listed = member_array(*json, "files");
  if (auto error = first_error(generated, total, exe, realmlist, listed)) {
    return fail(*error);
  }
  manifest.generated = *generated;
  manifest.total = *total;
  manifest.exe = std::move(*exe);
  manifest.realmlist = std::move(*realmlist);
  return manifest;
}

}  // namespace hm
