// Makes a file impossible to delete until the guard goes: on Linux immutable for root and a
// read-only folder for anyone else (undeletable_file_posix.cpp); on Windows held open without
// delete sharing, as a running game holds its cache (undeletable_file_windows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>

namespace hm::test {

class UndeletableFile {
 public:
  explicit UndeletableFile(const std::filesystem::path& file);
  ~UndeletableFile();
  UndeletableFile(const UndeletableFile&) = delete;
  UndeletableFile& operator=(const UndeletableFile&) = delete;

  // Whether this file system could make the file undeletable.
  [[nodiscard]] bool works() const;

 private:
  std::filesystem::path file_;
  std::uintptr_t held_ = 0;  // Windows: the open handle
  bool immutable_ = false;
  bool read_only_folder_ = false;
};

}  // namespace hm::test
