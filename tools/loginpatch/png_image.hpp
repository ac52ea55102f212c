// Reads the rendered login painting (PNG) into 8-bit RGBA pixels with libpng.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace hm::loginpatch {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, rows top to bottom
};

// Any PNG colour type and depth, expanded to 8-bit RGBA; the error names the fault.
Result<RgbaImage> read_png(const std::filesystem::path& path);

}  // namespace hm::loginpatch
