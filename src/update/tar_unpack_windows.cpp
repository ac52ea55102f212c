// The Windows build reads no .tar.gz package: tar_unpack.cpp works with POSIX calls, and a
// .tar.gz is the Linux bundle, whose programs do not run on Windows. Every package is refused, so
// a self-update on Windows stops before anything is installed.
#include "update/tar_unpack.hpp"

namespace hm {

Result<void> unpack_tar_gz(const std::filesystem::path& /*archive*/,
                           const std::filesystem::path& /*into*/, const UnpackLimits& /*limits*/) {
  return fail(ErrorCode::kFailed,
              "пакет обновления собран для Linux, на Windows он не устанавливается.");
}

}  // namespace hm
