// Plain writes through std::ofstream, checked once the file is closed.
#include "realm/plain_write.hpp"

#include <fstream>

namespace hm::realm {

// Both writers share one path: make the parent folders, truncate the file, let a callback fill it,
// then check the stream once. A folder or open failure needs no check of its own, since it leaves
// the stream failed.
hm::Result<void> write_stream(const std::filesystem::path& path,
                              const std::function<void(std::ostream&)>& fill) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  fill(out);
  // Closing flushes buffered bytes, so the test must follow it to catch a late write error.
  out.close();
  if (!out) {
    return hm::fail(path.string() + ": cannot be written");
  }
  return hm::ok();
}

hm::Result<void> write_plain(const std::filesystem::path& path, std::string_view bytes) {
  return write_stream(path, [bytes](std::ostream& out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
}

}  // namespace hm::realm
