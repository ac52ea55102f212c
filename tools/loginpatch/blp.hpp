// BLP2, the game's texture format: the login painting as DXT1 without alpha, with every mipmap
// level down to 1 x 1. Pure; the build tool's only thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "png_image.hpp"

namespace hm::loginpatch {

// Header: "BLP2", type 1, compression 2 (DXT), alpha depth 0, alpha type 0, mipmaps 1, width,
// height, 16 mip offsets, 16 mip sizes, the 256-entry palette block (unused by DXT, all zero).
inline constexpr std::size_t kBlpHeaderSize = 4 + 4 + 4 + 4 + 4 + 16 * 4 + 16 * 4 + 256 * 4;

// Number of mipmap levels from width x height down to 1 x 1.
std::uint32_t mip_level_count(std::uint32_t width, std::uint32_t height);

// Bytes of one DXT1 level (8 bytes per 4 x 4 block, at least one block).
std::uint32_t dxt1_size(std::uint32_t width, std::uint32_t height);

// The whole BLP2 file. Width and height must be powers of two; alpha is forced opaque so that
// DXT1 never picks its transparent colour.
std::string encode_blp_dxt1(const RgbaImage& image);

}  // namespace hm::loginpatch
