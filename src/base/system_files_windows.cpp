// The system file calls on Windows. Files are opened sharing read, write and delete, as a POSIX
// descriptor allows; "no follow" is FILE_FLAG_OPEN_REPARSE_POINT with the opened reparse point
// refused. The lock is LockFileEx on one byte far past the end, so that the bytes of a lock file
// stay readable by the processes that wait for it (a Windows lock bars reads of its range).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <utility>

#include "base/system_error.hpp"
#include "base/system_files.hpp"
#include "base/windows_text.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The locked byte: at 2^62, far beyond any lock file's words.
constexpr DWORD kLockOffsetHigh = 0x40000000;

HANDLE native(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t stored(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

Error system_error(DWORD error = ::GetLastError()) {
  return {ErrorCode::kDisk, windows_error_text(error)};
}

// The name the calls get: absolute names in their "\\?\" form, which lifts the 260-character
// limit of the classic calls (that form takes the name as it is, so it is normalised first).
std::wstring system_name(const fs::path& path) {
  std::wstring name = path.lexically_normal().make_preferred().native();
  if (name.size() >= 3 && name[1] == L':' && name[2] == L'\\') {
    return L"\\\\?\\" + name;
  }
  if (name.starts_with(L"\\\\") && !name.starts_with(L"\\\\?\\") && !name.starts_with(L"\\\\.\\")) {
    return L"\\\\?\\UNC\\" + name.substr(2);
  }
  return name;
}

OVERLAPPED lock_range() {
  OVERLAPPED range{};
  range.OffsetHigh = kLockOffsetHigh;
  return range;
}

void unlock_and_close(HANDLE handle) {
  // Not left to the close: Windows lets a closed handle's locks go only when it gets to it.
  OVERLAPPED range = lock_range();
  ::UnlockFileEx(handle, 0, 1, 0, &range);
  ::CloseHandle(handle);
}

bool is_reparse_point(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION facts{};
  return ::GetFileInformationByHandle(handle, &facts) != 0 &&
         (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

Result<SystemFile> SystemFile::open(const fs::path& path, FileAccess access, AtName at_name,
                                    unsigned /*permissions*/) {
  DWORD rights = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  switch (access) {
    case FileAccess::kRead:
      break;
    case FileAccess::kAppend:
      rights = FILE_APPEND_DATA | SYNCHRONIZE;  // every write lands at the end
      disposition = OPEN_ALWAYS;
      break;
    case FileAccess::kReplace:
      rights = GENERIC_WRITE;
      disposition = OPEN_ALWAYS;  // emptied below: CREATE_ALWAYS would also reset attributes
      break;
    case FileAccess::kShared:
      rights = GENERIC_READ | GENERIC_WRITE;
      disposition = OPEN_ALWAYS;
      break;
  }
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (at_name == AtName::kRefuseLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = ::CreateFileW(system_name(path).c_str(), rights, kShareAll, nullptr, disposition,
                                flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return fail(system_error());
  }
  SystemFile file(stored(handle));
  if (at_name == AtName::kRefuseLink && is_reparse_point(handle)) {
    return fail(link_refusal(path));
  }
  if (access == FileAccess::kReplace && ::SetEndOfFile(handle) == 0) {
    return fail(system_error());
  }
  return file;
}

Result<std::optional<SystemFile>> SystemFile::create_new(const fs::path& path,
                                                         unsigned /*permissions*/) {
  // CREATE_NEW fails on any name that exists, a reparse point included.
  HANDLE handle = ::CreateFileW(system_name(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      return std::optional<SystemFile>();
    }
    return fail(system_error(error));
  }
  return std::optional<SystemFile>(SystemFile(stored(handle)));
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != kClosed) {
      unlock_and_close(native(handle_));
    }
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

SystemFile::~SystemFile() {
  if (handle_ != kClosed) {
    unlock_and_close(native(handle_));
  }
}

Result<std::size_t> SystemFile::read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  if (::ReadFile(native(handle_), buffer, asked, &got, nullptr) == 0) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      return std::size_t{0};
    }
    return fail(system_error(error));
  }
  return static_cast<std::size_t>(got);
}

Result<void> SystemFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    if (::WriteFile(native(handle_), bytes.data(), piece, &written, nullptr) == 0) {
      return fail(system_error());
    }
    bytes.remove_prefix(written);
  }
  return ok();
}

std::optional<std::uint64_t> SystemFile::size() const {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(native(handle_), &size) == 0 || size.QuadPart < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

Result<void> SystemFile::set_permissions(unsigned /*permissions*/) {
  return ok();
}

Result<void> SystemFile::flush_to_disk() {
  if (::FlushFileBuffers(native(handle_)) == 0) {
    return fail(system_error());
  }
  return ok();
}

Result<void> SystemFile::close() {
  if (::CloseHandle(native(std::exchange(handle_, kClosed))) == 0) {
    return fail(system_error());
  }
  return ok();
}

Result<FilePtr> SystemFile::into_stdio(FileAccess access) && {
  int flags = _O_BINARY | _O_RDONLY;
  const char* mode = "rb";
  if (access == FileAccess::kAppend) {
    flags = _O_BINARY | _O_WRONLY | _O_APPEND;
    mode = "ab";
  } else if (access == FileAccess::kReplace) {
    flags = _O_BINARY | _O_WRONLY;
    mode = "wb";
  }
  const int fd = ::_open_osfhandle(handle_, flags);
  if (fd < 0) {
    return fail(ErrorCode::kDisk, errno_text(EMFILE));  // the destructor closes the handle
  }
  handle_ = kClosed;  // the descriptor owns it now
  FilePtr file(::_fdopen(fd, mode));
  if (!file) {
    const int error = errno;
    ::_close(fd);
    return fail(ErrorCode::kDisk, errno_text(error));
  }
  return file;
}

void SystemFile::lock() {
  OVERLAPPED range = lock_range();
  ::LockFileEx(native(handle_), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range);
}

bool SystemFile::try_lock() {
  OVERLAPPED range = lock_range();
  return ::LockFileEx(native(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &range) != 0;
}

std::string SystemFile::read_start(std::size_t size) {
  std::string bytes(size, '\0');
  OVERLAPPED at_start{};
  DWORD got = 0;
  if (::ReadFile(native(handle_), bytes.data(), static_cast<DWORD>(size), &got, &at_start) == 0) {
    got = 0;
  }
  bytes.resize(got);
  return bytes;
}

bool SystemFile::rewrite(std::string_view bytes) {
  LARGE_INTEGER start{};
  DWORD written = 0;
  return ::SetFilePointerEx(native(handle_), start, nullptr, FILE_BEGIN) != 0 &&
         ::SetEndOfFile(native(handle_)) != 0 &&
         ::WriteFile(native(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) != 0 &&
         written == bytes.size();
}

// MoveFileExW rather than ReplaceFileW: one rename on the volume, where ReplaceFileW takes
// several steps and fails when the target is missing.
Result<void> rename_over(const fs::path& from, const fs::path& to) {
  if (::MoveFileExW(system_name(from).c_str(), system_name(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    return fail(system_error());
  }
  return ok();
}

bool is_link(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(system_name(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::optional<FileStamp> file_stamp(const fs::path& path) {
  HANDLE handle = ::CreateFileW(system_name(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION facts{};
  const bool told = ::GetFileInformationByHandle(handle, &facts) != 0;
  const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK &&
                       (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(handle);
  if (!told) {
    return std::nullopt;
  }
  auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  // FILETIME counts 100 ns from 1601; Unix time starts 11,644,473,600 s later.
  constexpr std::int64_t kUnixEpoch = 116'444'736'000'000'000LL;
  const auto written = static_cast<std::int64_t>(
      join(facts.ftLastWriteTime.dwHighDateTime, facts.ftLastWriteTime.dwLowDateTime));
  return FileStamp{facts.dwVolumeSerialNumber, join(facts.nFileIndexHigh, facts.nFileIndexLow),
                   join(facts.nFileSizeHigh, facts.nFileSizeLow), (written - kUnixEpoch) * 100,
                   regular};
}

std::uint64_t this_process_id() {
  return ::GetCurrentProcessId();
}

namespace {

// A folder held open so that it can be neither moved nor deleted (no FILE_SHARE_DELETE) while
// the walk goes on below it.
HANDLE hold_folder(const std::wstring& name, DWORD flags) {
  return ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

}  // namespace

Result<FolderWalk> FolderWalk::start(const fs::path& root) {
  HANDLE handle = hold_folder(system_name(root), 0);
  if (handle == INVALID_HANDLE_VALUE) {
    return fail(system_error());
  }
  return FolderWalk(root, stored(handle));
}

Result<void> FolderWalk::enter(const fs::path& name) {
  walked_ /= name;
  const std::wstring walked = system_name(walked_);
  if (::CreateDirectoryW(walked.c_str(), nullptr) == 0 &&
      ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return fail(system_error());
  }
  // The name's own attributes as well as the handle's: Wine tells a link by the first only.
  if (is_link(walked_)) {
    return fail(link_refusal(walked_));
  }
  HANDLE handle = hold_folder(walked, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    return fail(system_error());
  }
  held_.push_back(stored(handle));
  BY_HANDLE_FILE_INFORMATION facts{};
  if (::GetFileInformationByHandle(handle, &facts) == 0) {
    return fail(system_error());
  }
  if ((facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return fail(link_refusal(walked_));
  }
  if ((facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return fail(ErrorCode::kDisk, errno_text(ENOTDIR));
  }
  return ok();
}

FolderWalk::FolderWalk(FolderWalk&& other) noexcept
    : walked_(std::move(other.walked_)), held_(std::move(other.held_)) {
  other.held_.clear();
}

FolderWalk::~FolderWalk() {
  for (auto handle : held_) {
    ::CloseHandle(native(handle));
  }
}

namespace {

bool nothing_there(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Removes one name: a reparse point as itself, a folder after what it holds. Read-only files
// (common in game clients) lose that attribute first, as a POSIX unlink would not ask about it.
Result<void> remove_entry(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return nothing_there(error) ? ok() : fail(system_error(error));
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return ::DeleteFileW(name.c_str()) != 0 ? ok() : fail(system_error());
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    WIN32_FIND_DATAW entry{};
    HANDLE listing = ::FindFirstFileW((name + L"\\*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) {
      return fail(system_error());
    }
    Result<void> removed = ok();
    do {
      const std::wstring_view child = entry.cFileName;
      if (child != L"." && child != L"..") {
        removed = remove_entry(name + L"\\" + entry.cFileName);
      }
    } while (removed && ::FindNextFileW(listing, &entry) != 0);
    ::FindClose(listing);
    if (!removed) {
      return removed;
    }
  }
  return ::RemoveDirectoryW(name.c_str()) != 0 ? ok() : fail(system_error());
}

}  // namespace

Result<void> remove_all_no_follow(const fs::path& path) {
  return remove_entry(system_name(path));
}

}  // namespace hm
