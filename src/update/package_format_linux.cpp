// Linux packages: the .tar.gz bundle, which keeps the programs' modes and the bundle's links.
#include "update/package_format.hpp"
#include "update/tar_unpack.hpp"

namespace hm {

const std::string_view kUpdatePlatform = "linux-x86_64";
const std::string_view kPackageSuffix = ".tar.gz";

Result<void> unpack_package(const std::filesystem::path& archive, const std::filesystem::path& into,
                            const UnpackLimits& limits) {
  return unpack_tar_gz(archive, into, limits);
}

}  // namespace hm
