// BLP2 writing: box-filtered mipmaps, each compressed to DXT1 by libsquish.
#include "blp.hpp"

#include <squish.h>

#include <algorithm>
#include <array>

namespace hm::loginpatch {

namespace {

// Writes the low byte first whatever the machine's own byte order: 1 becomes 01 00 00 00.
void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// The next smaller level: each pixel is the mean of the up to 2 x 2 pixels it covers.
RgbaImage halve(const RgbaImage& image) {
  RgbaImage half;
  half.width = std::max(1u, image.width / 2);
  half.height = std::max(1u, image.height / 2);
  half.pixels.resize(std::size_t{half.width} * half.height * 4);
  // A side that is already 1 cannot shrink, so its step is 1 and the loops stay inside the image.
  // An odd side loses its last column or row: width 5 gives 2, read from columns 0 to 3.
  std::uint32_t step_x = image.width > 1 ? 2 : 1;
  std::uint32_t step_y = image.height > 1 ? 2 : 1;
  for (std::uint32_t y = 0; y < half.height; ++y) {
    for (std::uint32_t x = 0; x < half.width; ++x) {
      for (std::size_t channel = 0; channel < 4; ++channel) {
        unsigned sum = 0;
        for (std::uint32_t dy = 0; dy < step_y; ++dy) {
          for (std::uint32_t dx = 0; dx < step_x; ++dx) {
            std::size_t source = ((std::size_t{y} * step_y + dy) * image.width + x * step_x + dx);
            sum += image.pixels[source * 4 + channel];
          }
        }
        // Adding half the divisor rounds to nearest: a sum of 7 over four pixels gives (7 + 2) / 4
        // = 2, where plain division would give 1.
        half.pixels[(std::size_t{y} * half.width + x) * 4 + channel] =
            static_cast<std::uint8_t>((sum + step_x * step_y / 2) / (step_x * step_y));
      }
    }
  }
  return half;
}

}  // namespace

// Counts the full-size level and each halving down to 1 x 1. The longer side decides: 256 x 64 has
// 9 levels. The halving has to match halve(), or the level count and the images would part ways.
std::uint32_t mip_level_count(std::uint32_t width, std::uint32_t height) {
  std::uint32_t levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
    ++levels;
  }
  return levels;
}

// DXT1 stores each 4 x 4 block in 8 bytes and rounds partial blocks up: 5 x 4 takes two blocks, 16
// bytes, and 1 x 1 still takes 8.
std::uint32_t dxt1_size(std::uint32_t width, std::uint32_t height) {
  return std::max(1u, (width + 3) / 4) * std::max(1u, (height + 3) / 4) * 8;
}

std::string encode_blp_dxt1(const RgbaImage& image) {
  RgbaImage level = image;
  // Works on the copy and makes each pixel opaque. Otherwise libsquish would encode low-alpha
  // pixels as DXT1's transparent colour, while the header below declares an alpha depth of 0.
  for (std::size_t i = 3; i < level.pixels.size(); i += 4) {
    level.pixels[i] = 0xFF;
  }
  std::uint32_t levels = mip_level_count(image.width, image.height);
  // The header has 16 slots for offsets and 16 for sizes, and unused ones stay 0. Sides below
  // 65,536 need at most 16 levels.
  std::array<std::uint32_t, 16> offsets{};
  std::array<std::uint32_t, 16> sizes{};
  std::string data;
  for (std::uint32_t i = 0; i < levels; ++i) {
    if (i > 0) {
      // Each level is made from the one before it, so the order of the loop matters.
      level = halve(level);
    }
    std::string blocks(dxt1_size(level.width, level.height), '\0');
    squish::CompressImage(level.pixels.data(), static_cast<int>(level.width),
                          static_cast<int>(level.height), blocks.data(),
                          squish::kDxt1 | squish::kColourClusterFit);
    // Offsets count from the start of the file, so kBlpHeaderSize has to equal what is written
    // below: 20 bytes of fields, 64 of offsets, 64 of sizes and 1024 of palette, 1172 in all.
    offsets[i] = static_cast<std::uint32_t>(kBlpHeaderSize + data.size());
    sizes[i] = static_cast<std::uint32_t>(blocks.size());
    data += blocks;
  }

  std::string out = "BLP2";
  put_u32(out, 1);   // colour encoding: not JPEG
  out.push_back(2);  // compression: DXT
  out.push_back(0);  // alpha depth
  out.push_back(0);  // alpha type: DXT1
  out.push_back(1);  // has mipmaps
  put_u32(out, image.width);
  put_u32(out, image.height);
  for (auto offset : offsets) {
    put_u32(out, offset);
  }
  for (auto size : sizes) {
    put_u32(out, size);
  }
  // Room for a palette of 256 four-byte entries. DXT data does not use it, but the offsets already
  // count it, so leaving it out would shift each level.
  out.append(256 * 4, '\0');
  return out + data;
}

}  // namespace hm::loginpatch
