// The build was configured without the game's stock login script: no archive is carried.
#include "game/login_patch.hpp"

namespace hm {

std::string_view embedded_login_patch() {
  return {};
}

}  // namespace hm
