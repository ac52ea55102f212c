// PNG decoding through libpng's simplified API.
#include "png_image.hpp"

#include <png.h>

namespace hm::loginpatch {

// Decodes a PNG in libpng's two steps: the begin call reads the header for the size, and the
// finish call fills a buffer of that size.
Result<RgbaImage> read_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return fail(std::string("cannot read ") + path.string() + ": " + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage rgba;
  rgba.width = image.width;
  rgba.height = image.height;
  // The size depends on the format set above: 2 x 3 pixels take 2 * 3 * 4 = 24 bytes.
  rgba.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr) == 0) {
    std::string message = image.message;
    png_image_free(&image);
    return fail("cannot decode " + path.string() + ": " + message);
  }
  return rgba;
}

}  // namespace hm::loginpatch
