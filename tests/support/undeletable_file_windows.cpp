// An undeletable file on Windows: open here, shared for reading and writing but not deleting.
#include <windows.h>

#include "support/undeletable_file.hpp"

namespace hm::test {

UndeletableFile::UndeletableFile(const std::filesystem::path& file) : file_(file) {
  HANDLE handle = ::CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  held_ = handle == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<std::uintptr_t>(handle);
}

UndeletableFile::~UndeletableFile() {
  if (held_ != 0) {
    ::CloseHandle(reinterpret_cast<HANDLE>(held_));
  }
}

bool UndeletableFile::works() const {
  return held_ != 0;
}

}  // namespace hm::test
