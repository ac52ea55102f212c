// The check pass: one metadata read per file, a digest only where the record does not vouch.
#include "client/check_pass.hpp"

#include "client/inspect.hpp"
#include "client/sha256.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

bool record_vouches(const LocalState& state, const ManifestFile& file, std::uint64_t mtime) {
  auto found = state.verified.find(file.path);
  return found != state.verified.end() && found->second.size == file.size &&
         found->second.mtime == mtime && found->second.sha256 == file.sha256;
}

}  // namespace

Result<CheckOutcome> check_files(const fs::path& client_dir, const Manifest& manifest,
                                 LocalState& state, const std::atomic<bool>& pause,
                                 Events& events) {
  CheckOutcome outcome;
  for (const ManifestFile& file : manifest.files) {
    if (pause.load()) {
      return fail(std::string(kPaused));
    }
    const fs::path path = client_file(client_dir, file.path);
    const auto facts = file_facts(path);
    bool good = false;
    if (facts && facts->size == file.size) {
      const std::uint64_t mtime = facts->mtime;
      good = record_vouches(state, file, mtime);
      if (!good) {
        events.progress({"check", outcome.verified_bytes, manifest.total, file.path, 0});
        auto digest = sha256_file(path);
        good = digest && *digest == file.sha256;
        if (good) {
          state.verified[file.path] = {file.size, mtime, file.sha256};
        }
      }
    }
    if (good) {
      outcome.verified_bytes += file.size;
    } else {
      state.verified.erase(file.path);
      outcome.fetch_list.push_back(file);
    }
  }
  return outcome;
}

}  // namespace hm
