// Builds .tar.gz archives entry by entry for the update tests, including the entries a real tar
// would refuse to write (absolute names, "..", device files).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hm::test {

class TarGz {
 public:
  TarGz& file(std::string_view name, std::string_view content, unsigned mode = 0644);
  TarGz& directory(std::string_view name);
  TarGz& symlink(std::string_view name, std::string_view target);
  // Any other entry type ('1' hard link, '3' character device, '6' FIFO …).
  TarGz& entry(char type, std::string_view name, std::string_view link = {});
  // A pax header giving the next entry a long name.
  TarGz& pax_path(std::string_view name);

  // Keeps only the first `bytes` of the archive and leaves out its end blocks.
  TarGz& cut_after(std::size_t bytes);

  // The archive so far, with its end blocks unless cut, gzip-compressed.
  [[nodiscard]] std::string gzip() const;
  void write(const std::filesystem::path& path) const;

 private:
  void header(char type, std::string_view name, std::uint64_t size, unsigned mode,
              std::string_view link);
  void content(std::string_view bytes);
  std::string tar_;
  bool ended_ = true;
};

}  // namespace hm::test
