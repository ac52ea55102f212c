// Builds .zip archives entry by entry for the update tests, as archivers write them (deflated,
// UTF-8 names, Unix modes, sizes in a data descriptor after the data), and with the faults a
// real archiver would not write: a record's fields set by hand, a local header that differs from
// the directory, a cut archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hm::test {

struct ZipEntry {
  std::string name{};
  std::string content{};
  std::uint16_t method = 8;             // 0 stored, 8 deflated
  std::uint16_t flags = 0x0808;         // UTF-8 names, sizes in a data descriptor
  std::uint16_t made_by = 3 << 8 | 20;  // Unix, version 2.0
  std::uint32_t unix_mode = 0100644;
  std::uint32_t dos_attributes = 0;
  // The directory's record as written unless set here.
  std::optional<std::uint32_t> crc{};
  std::optional<std::uint32_t> size{};
  std::optional<std::uint32_t> packed{};
  std::optional<std::string> local_name{};  // what the local header names
  std::optional<std::string> data{};        // the bytes stored for the entry
};

class Zip {
 public:
  Zip& add(ZipEntry entry);
  Zip& file(std::string_view name, std::string_view content);
  Zip& directory(std::string_view name);  // `name` ends with "/"
  Zip& symlink(std::string_view name, std::string_view target);

  // Keeps only the first `bytes` of the archive.
  Zip& cut_after(std::size_t bytes);

  [[nodiscard]] std::string bytes() const;
  void write(const std::filesystem::path& path) const;

 private:
  std::vector<ZipEntry> entries_;
  std::optional<std::size_t> cut_;
};

}  // namespace hm::test
