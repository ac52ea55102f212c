// The client download run behind the `download` command: manifest, check pass, free-space test,
// transfers (TransferPass), then the realmlist, the completion stamp and the executable check.
// Runs on the command's task thread; it holds the job slot and the client folder's job lock for
// its whole run, and records what it learns in state.json as it goes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "client/manifest.hpp"
#include "core/context.hpp"
#include "transfer/progress.hpp"

namespace hm {

// The first name of the manifest that must not be written (see safe_relative_path), or that
// repeats an earlier one as this system compares names (name_key), as the player's sentence;
// nothing when every name is fine.
std::optional<std::string> unsafe_manifest_text(const Manifest& manifest);

// The fetch order: largest first; files of equal size keep their manifest order.
void sort_for_fetching(std::vector<ManifestFile>& files);

// The `progress` event of a transfer tick: phase "download" for bytes from the network, "resume"
// for bytes read back from ".part" files.
Progress download_progress(const ProgressTick& tick);

Result<void> run_download(Context& context);

}  // namespace hm
