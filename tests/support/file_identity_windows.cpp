// The file's index on its volume.
#include <windows.h>

#include "support/file_identity.hpp"

namespace hm::test {

// Opens the file without read or write access, enough to query its index, and joins the two 32-bit
// halves: high 1 and low 2 give 0x100000002. Failures give 0.
std::uint64_t file_identity(const std::filesystem::path& path) {
  HANDLE file =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return known ? (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
}

}  // namespace hm::test
