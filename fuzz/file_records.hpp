// What the targets that read file records share: records written back out as the site sends them,
// so that reading them again can be compared with the first reading.
#pragma once

#include <vector>

#include "base/json.hpp"
#include "transfer/manifest_file.hpp"

namespace hm::fuzz {

inline Json file_records_json(const std::vector<ManifestFile>& records) {
  Json files = Json::array();
  for (const auto& file : records) {
    Json entry{{"path", file.path}, {"size", file.size}, {"sha256", file.sha256}};
    if (file.url) {
      entry["url"] = *file.url;
    }
    files.push_back(std::move(entry));
  }
  return files;
}

}  // namespace hm::fuzz
