// The improvements catalogue's records: ExtrasIndex (the file "/client/_extras/extras.json") and
// Extra (one improvement), each improvement read strictly. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "transfer/manifest_file.hpp"

namespace hm {

struct Extra {
  std::string id;
  std::string title;
  std::string note;
  std::string version;
  std::uint64_t size = 0;
  std::vector<ManifestFile> files;
  std::vector<std::string> dirs;
  std::vector<std::string> seed;
  std::vector<std::pair<std::string, std::string>> cvars;  // in the catalogue's order
  bool default_on = false;
  bool needs_vulkan = false;

  bool operator==(const Extra&) const = default;
};

struct ExtrasIndex {
  std::vector<Extra> extras;
};

// The whole file: the improvements that read, in the file's order. Unknown members are ignored;
// an improvement with a missing required member or a member of the wrong type is left out, and
// the others stay. The file itself is invalid when it is not strict JSON (a repeated member
// anywhere included) or lacks the "extras" list; the error is a short English description meant
// to follow "Неверный ответ сервера: ".
Result<ExtrasIndex> parse_extras_index(std::string_view body);

}  // namespace hm
