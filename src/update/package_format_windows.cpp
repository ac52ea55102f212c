// Windows packages: the .zip bundle, the same files as the installer's version folder.
#include "update/package_format.hpp"
#include "update/zip_unpack.hpp"

namespace hm {

const std::string_view kUpdatePlatform = "windows-x86_64";
const std::string_view kPackageSuffix = ".zip";

Result<void> unpack_package(const std::filesystem::path& archive, const std::filesystem::path& into,
                            const UnpackLimits& limits) {
  return unpack_zip(archive, into, limits);
}

}  // namespace hm
