// libgcrypt started once: version check (which also initialises the library), no secure memory
// (the launcher keeps no secret keys), then the end of initialisation that the library requires
// before any digest or key operation.
#include "base/gcrypt_library.hpp"

#include <gcrypt.h>

namespace hm {

void start_gcrypt() {
  static const bool started = [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)started;
}

}  // namespace hm
