// The `extras` command's work: the catalogue with the state of each check box, read from the
// settings and the client's state file without writing anything. Any thread; may run while a
// job holds the slot.
#pragma once

#include <vector>

#include "base/result.hpp"
#include "core/context.hpp"
#include "extras/choices.hpp"

namespace hm {

// Without a session token an empty list, and nothing is asked of the site.
Result<std::vector<ExtraItem>> list_extras(Context& context);

}  // namespace hm
