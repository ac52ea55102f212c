// Installs a verified package into the per-user bundle layout: unpacked into a staging folder
// beside versions/, renamed to versions/<version>, then `current` switched to it in one rename.
// The version that ran stays in versions/ beside the new one. One thread per call.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.hpp"
#include "platform/bundle_layout.hpp"
#include "platform/platform.hpp"
#include "update/package_format.hpp"

namespace hm {

// `version` must be a safe folder name (dotted numbers). The package may hold the version folder's
// content directly or inside one top folder; it must hold the program at the place the running
// one has in its own version folder. A failure leaves `current` as it was.
Result<void> install_bundle(Platform& platform, const BundleLayout& layout,
                            const std::filesystem::path& package, std::string_view version,
                            const UnpackLimits& limits = {});

// Points `current` at versions/<version> in one rename (readers see the old or the new one).
Result<void> switch_current(Platform& platform, const BundleLayout& layout,
                            std::string_view version);

}  // namespace hm
