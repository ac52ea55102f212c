// Switching an improvement on or off: `switch_on` (also used by play for defaults) removes what
// cannot live beside it, installs it and records the choice; `set_extra` is the command's order
// of checks around it. Runs in one task; the caller of switch_on holds the job slot.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "core/context.hpp"
#include "extras/extra.hpp"

namespace hm {

// Success: the sentences for the player joined by a space (the improvements it displaced, the
// raw-file-host files still missing), or none. Error: the install's.
Result<std::optional<std::string>> switch_on(Context& context, const std::filesystem::path& client,
                                             const std::vector<Extra>& catalogue,
                                             const Extra& extra, std::string_view token);

// The `set_extra` command: needs a session and Wow.exe, takes the job slot (refused with
// «Сначала поставьте загрузку на паузу.» while another job runs), finds the improvement in the
// catalogue and switches it. Switching off removes it, records the choice and deletes its
// working folder.
Result<std::optional<std::string>> set_extra(Context& context, std::string_view id, bool on);

}  // namespace hm
