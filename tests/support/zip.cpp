// Local headers, data and data descriptors, then the central directory and its end record,
// written field by field in little-endian order; zlib deflates each entry on its own.
#include "support/zip.hpp"

#include <fstream>
#include <stdexcept>

#include <zlib.h>

#include "support/deflate.hpp"

namespace hm::test {

namespace {

void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x04034b50 comes out as the bytes 50 4B 03 04.
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

Zip& Zip::add(ZipEntry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

Zip& Zip::file(std::string_view name, std::string_view content) {
  return add({.name = std::string(name), .content = std::string(content)});
}

Zip& Zip::directory(std::string_view name) {
  return add({.name = std::string(name), .method = 0, .unix_mode = 040755, .dos_attributes = 0x10});
}

// The link's target is the entry's content, stored uncompressed; the file type bits in the mode
// mark it as a link.
Zip& Zip::symlink(std::string_view name, std::string_view target) {
  return add({.name = std::string(name),
              .content = std::string(target),
              .method = 0,
              .unix_mode = 0120777});
}

Zip& Zip::cut_after(std::size_t bytes) {
  cut_ = bytes;
  return *this;
}

// Fills two buffers in one pass, local records in `out` and their directory records in
// `directory`, then joins them and adds the end record.
std::string Zip::bytes() const {
  std::string out;
  std::string directory;
  for (const auto& entry : entries_) {
    // Each field set by hand replaces only itself: with `data` set, the checksum and size still
    // come from `content`, while the packed size follows `data`.
    const std::string data = entry.data.value_or(
        entry.method == 8 ? deflate_bytes(entry.content, DeflateWrapping::kRaw) : entry.content);
    const auto crc = entry.crc.value_or(
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                                         static_cast<uInt>(entry.content.size()))));
    const auto size = entry.size.value_or(static_cast<std::uint32_t>(entry.content.size()));
    const auto packed = entry.packed.value_or(static_cast<std::uint32_t>(data.size()));
    const bool descriptor = (entry.flags & 0x0008) != 0;
    const std::string local_name = entry.local_name.value_or(entry.name);
    // Taken before this entry's header is added, so it is where the header starts; the first entry
    // gets 0.
    const auto offset = static_cast<std::uint32_t>(out.size());

    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, entry.flags);
    put16(out, entry.method);
    put32(out, 0);  // time and date
    // With the descriptor flag set, the local header holds zeros here and the real values follow
    // the data.
    put32(out, descriptor ? 0 : crc);
    put32(out, descriptor ? 0 : packed);
    put32(out, descriptor ? 0 : size);
    put16(out, static_cast<std::uint32_t>(local_name.size()));
    put16(out, 0);
    out += local_name;
    out += data;
    if (descriptor) {
      put32(out, 0x08074b50);
      put32(out, crc);
      put32(out, packed);
      put32(out, size);
    }

    // The directory record carries the real checksum and sizes even when a descriptor is used, and
    // `name` even when the local header has another.
    put32(directory, 0x02014b50);
    put16(directory, entry.made_by);
    put16(directory, 20);
    put16(directory, entry.flags);
    put16(directory, entry.method);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, packed);
    put32(directory, size);
    put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    put16(directory, 0);  // extra
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    // The Unix mode fills the upper 16 bits and the DOS attributes the lower: 0100644 with no
    // attributes gives 0x81A40000.
    put32(directory, entry.unix_mode << 16 | entry.dos_attributes);
    put32(directory, offset);
    directory += entry.name;
  }
  // Must be read before the directory is appended, since the end record points to its start.
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  out += directory;
  const auto count = static_cast<std::uint32_t>(entries_.size());
  put32(out, 0x06054b50);
  put16(out, 0);  // this disk
  put16(out, 0);  // the directory's disk
  // The count goes in twice, for this disk and for the whole archive, which are the same here.
  put16(out, count);
  put16(out, count);
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directory_offset);
  put16(out, 0);  // comment
  // Cutting comes last, so the offsets and sizes are those of the whole archive, and entries added
  // after cut_after are cut too.
  if (cut_) {
    out.resize(*cut_);
  }
  return out;
}

void Zip::write(const std::filesystem::path& path) const {
  std::ofstream(path, std::ios::binary) << bytes();
}

}  // namespace hm::test
