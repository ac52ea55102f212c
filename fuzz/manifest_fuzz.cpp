// The manifest reply: the records read from an accepted reply, written out as a reply again, read
// back equal (the names and digests are judged later, by the download's own rules).
#include "client/manifest.hpp"
#include "file_records.hpp"
#include "fuzz_check.hpp"

namespace {

hm::Json reply_of(const hm::Manifest& manifest) {
  return {{"generated", manifest.generated},
          {"total", manifest.total},
          {"exe", manifest.exe},
          {"realmlist", manifest.realmlist},
          {"files", hm::fuzz::file_records_json(manifest.files)}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  auto manifest = hm::parse_manifest(hm::fuzz::as_text(data, size));
  if (!manifest) {
    return 0;
  }
  auto again = hm::parse_manifest(reply_of(*manifest).dump());
  check(again.has_value(), "the records written as a reply read back");
  check(again->generated == manifest->generated && again->total == manifest->total &&
            again->exe == manifest->exe && again->realmlist == manifest->realmlist &&
            again->files == manifest->files,
        "the records read back equal");
  return 0;
}
