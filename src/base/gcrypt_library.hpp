// libgcrypt's one-time start, which must come before its first use (the Windows build's digests
// and signatures). Any thread; the first call starts the library, the others return at once.
#pragma once

namespace hm {

void start_gcrypt();

}  // namespace hm
