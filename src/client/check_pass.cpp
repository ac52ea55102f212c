// The check pass: one metadata read per file, a digest only where the record does not vouch.
#include "client/check_pass.hpp"

#include "base/sha256.hpp"
#include "wow/inspect.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

bool record_vouches(const LocalState& state, const ManifestFile& file, std::uint64_t mtime) {
  auto found = state.verified.find(file.path);
  return found != state.verified.end() && found->second.size == file.size &&
         found->second.mtime == mtime && found->second.sha256 == file.sha256;
}

}  // namespace

void VerifiedChanges::apply(LocalState& state) const {
  for (const auto& [path, entry] : found) {
    state.verified[path] = entry;
  }
  for (const auto& path : dropped) {
    state.verified.erase(path);
  }
}

Result<CheckOutcome> check_files(const fs::path& client_dir, const Manifest& manifest,
                                 const LocalState& known, VerifiedChanges& changes,
                                 const std::atomic<bool>& cancel, Events& events) {
  CheckOutcome outcome;
  for (const ManifestFile& file : manifest.files) {
    if (cancel.load()) {
      return fail(paused_error());
    }
    const fs::path path = client_file(client_dir, file.path);
    const auto facts = file_facts(path);
    bool good = false;
    if (facts && facts->size == file.size) {
      const std::uint64_t mtime = facts->mtime;
      good = record_vouches(known, file, mtime);
      if (!good) {
        events.progress({"check", outcome.verified_bytes, manifest.total, file.path, 0});
        auto digest = sha256_file(path);
        good = digest && *digest == file.sha256;
        if (good) {
          changes.found.emplace_back(file.path, VerifiedFile{file.size, mtime, file.sha256});
        }
      }
    }
    if (good) {
      outcome.verified_bytes += file.size;
    } else {
      if (known.verified.contains(file.path)) {
        changes.dropped.push_back(file.path);
      }
      outcome.fetch_list.push_back(file);
    }
  }
  return outcome;
}

}  // namespace hm
