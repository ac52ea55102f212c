// install_extra: brings one improvement into the client, or an installed one to the catalogue's
// version. Every file is first staged in the improvement's working folder (resuming what an
// earlier call left there, copying unchanged files from the client on an update) and placed only
// when all are there, so a failure or a pause before placement leaves the client as it was.
// Runs in the task of a caller that holds the job slot; files are fetched one after another.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "core/context.hpp"
#include "extras/extra.hpp"

namespace hm {

// Tries and waits of one file.
struct ExtraRetryRules {
  static constexpr unsigned kSiteTries = 4;
  static constexpr unsigned kRawFileTries = 2;
  static constexpr std::chrono::seconds kWait{2};
  // At most one `extra` event this often while files arrive (and always the final one).
  static constexpr std::chrono::milliseconds kEventInterval{150};
};

// Success: true when every file is in place, false when raw-file-host files were given up (the
// rest is installed and `extras_partial` stamped). Errors: the refusals that only the player can
// lift, by changing the client (conflict: something the launcher did not place is in the way, or
// Wow.exe cannot load AwesomeWotlkLib.dll; callers decide on the code, never on the words), too
// little free space for what it still has to write (disk, the client download's test and
// sentence), "PAUSED", the "AUTH:" sentence, a site file's last failure (the fetcher's sentence),
// the file system's words, a state save's failure (disk). The install is recorded before its files
// are placed; a failure from there on leaves it recorded as due for repair.
Result<bool> install_extra(Context& context, const std::filesystem::path& client,
                           const Extra& extra, const std::vector<Extra>& catalogue,
                           std::string_view token);

}  // namespace hm
