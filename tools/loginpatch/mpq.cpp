// The archive through StormLib's create, add and close calls.
#include "mpq.hpp"

#include <StormLib.h>

#include <system_error>

namespace hm::loginpatch {

namespace {

// Builds one MPQ archive from files held in memory. write_archive removes the old file, creates an
// empty archive, hands each entry to add_file in turn and closes the archive. add_file runs
// StormLib's create, write and finish sequence for one entry and leaves the archive handle to its
// caller, which closes it after a failed entry as well as at the end.
constexpr DWORD kSectorSize = 4096;  // 512 << 3
constexpr DWORD kHashTableEntries = 16;

// Reads the thread's last error at the moment of the call, so it belongs directly after the failed
// StormLib step.
std::string storm_error(const std::string& step) {
  return step + ": " + std::system_category().message(static_cast<int>(GetLastError()));
}

Result<void> add_file(HANDLE archive, const ArchivedFile& file) {
  HANDLE handle = nullptr;
  if (!SFileCreateFile(archive, file.name.c_str(), 0, static_cast<DWORD>(file.bytes.size()), 0,
                       MPQ_FILE_COMPRESS, &handle)) {
    return fail(storm_error("cannot add " + file.name));
  }
  bool written = SFileWriteFile(handle, file.bytes.data(), static_cast<DWORD>(file.bytes.size()),
                                MPQ_COMPRESSION_ZLIB);
  // Finishing also releases the file handle, so it runs even when the write failed.
  bool finished = SFileFinishFile(handle);
  if (!written || !finished) {
    return fail(storm_error("cannot write " + file.name));
  }
  return ok();
}

}  // namespace

Result<void> write_archive(const std::filesystem::path& path,
                           const std::vector<ArchivedFile>& files) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);

  SFILE_CREATE_MPQ create{};
  create.cbSize = sizeof(create);
  create.dwMpqVersion = MPQ_FORMAT_VERSION_1;
  create.dwFileFlags1 = MPQ_FILE_EXISTS | MPQ_FILE_COMPRESS;  // (listfile), not encrypted
  create.dwFileFlags2 = 0;                                    // no (attributes)
  create.dwFileFlags3 = 0;                                    // no (signature)
  create.dwAttrFlags = 0;
  create.dwSectorSize = kSectorSize;
  // StormLib sizes the hash table to the power of two that holds these files and its (listfile).
  create.dwMaxFileCount = kHashTableEntries - 1;
  HANDLE archive = nullptr;
  if (!SFileCreateArchive2(path.c_str(), &create, &archive)) {
    return fail(storm_error("cannot create " + path.string()));
  }
  for (const auto& file : files) {
    if (auto added = add_file(archive, file); !added) {
      SFileCloseArchive(archive);
      return added;
    }
  }
  // Closing writes out the archive's tables, so a failure here means the archive is incomplete
  // even though each entry was added.
  if (!SFileCloseArchive(archive)) {
    return fail(storm_error("cannot finish " + path.string()));
  }
  return ok();
}

}  // namespace hm::loginpatch
