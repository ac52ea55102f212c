// Reads a development override only in a build configured to honour them.
#include "core/dev_overrides.hpp"

#include <cstdlib>

#include "realm_constants.hpp"

namespace hm {

const char* dev_override(const char* name) {
  return build::kDevOverrides ? std::getenv(name) : nullptr;
}

}  // namespace hm
