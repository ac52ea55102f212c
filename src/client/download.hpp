// The client download run behind the `download` command: manifest, check pass, free-space test,
// transfers (FetchPass), then the realmlist, the completion stamp and the executable check.
// Runs on the command's task thread; it holds the busy flag for its whole run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "app/result.hpp"
#include "client/manifest.hpp"

namespace hm {

// The first name of the manifest that must not be written by (see safe_relative_path), or
// repeated, as the player's sentence; nothing when every name is fine.
std::optional<std::string> unsafe_manifest_text(const Manifest& manifest);

// The fetch order: largest first; files of equal size keep their manifest order.
void sort_for_fetching(std::vector<ManifestFile>& files);

Result<void> run_download(Context& context);

}  // namespace hm
