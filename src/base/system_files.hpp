// The system's own file calls, in one place for each system: system_files_posix.cpp (open,
// openat, flock, fsync, rename, lstat) and system_files_windows.cpp (CreateFileW, LockFileEx,
// FlushFileBuffers, MoveFileExW, reparse points). The file logic built on them (atomic writes,
// whole-file reads, the link rule, the folder locks) is written once, above this. Failures have
// the code disk and the system's description (base/system_error.hpp). Any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace hm {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class FileAccess {
  kRead,     // an existing file, read from its start
  kAppend,   // created when missing, written at its end
  kReplace,  // created when missing, emptied when there
  kShared,   // created when missing, read and rewritten in place by every holder (a lock file)
};

// What a link at the file's own name does: followed, or refused. A link is a symbolic link on
// POSIX, and any reparse point (symbolic link, junction, mount point) on Windows.
enum class AtName { kFollow, kRefuseLink };

// The refusal of a link in the launcher's words: "«/home/p/Games/Hollowmere/WTF» — символическая
// ссылка, а через ссылки лаунчер ничего не пишет и не удаляет" (code disk, no final stop).
Error link_refusal(const std::filesystem::path& path);

// An open file of the system; closed (and any lock it holds let go) when it goes. Other
// processes may open, rename and delete the file while it is open, as POSIX allows.
class SystemFile {
 public:
  // Opens `path`; a link refused at its name fails with link_refusal(path). A file created here
  // gets `permissions` (POSIX bits, less the umask; on Windows the folder's access rules).
  static Result<SystemFile> open(const std::filesystem::path& path, FileAccess access,
                                 AtName at_name, unsigned permissions = 0666);
  // Creates a new file for writing, never through a link; nullopt when the name is taken.
  static Result<std::optional<SystemFile>> create_new(const std::filesystem::path& path,
                                                      unsigned permissions = 0666);

  SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }
  SystemFile& operator=(SystemFile&& other) noexcept;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;
  ~SystemFile();

  // Up to `size` bytes from the current position; 0 at the end of the file.
  Result<std::size_t> read(char* buffer, std::size_t size);
  Result<void> write_all(std::string_view bytes);
  // The size now, when the system tells it.
  [[nodiscard]] std::optional<std::uint64_t> size() const;
  // Exactly these POSIX permission bits, whatever the umask; nothing on Windows, whose per-user
  // folders are already private to their user.
  Result<void> set_permissions(unsigned permissions);
  // Returns once the written bytes are on the disk (fsync, FlushFileBuffers).
  Result<void> flush_to_disk();
  // Closes now, with the system's verdict.
  Result<void> close();
  // Hands the open file to C's stdio, in binary mode for `access` ("rb", "ab" or "wb").
  Result<FilePtr> into_stdio(FileAccess access) &&;

  // For kShared files: an exclusive lock against every other holder, in other processes and in
  // other SystemFiles of this one. The bytes stay readable by the others.
  void lock();
  [[nodiscard]] bool try_lock();
  // The first `size` bytes at most; empty when they cannot be read.
  std::string read_start(std::size_t size);
  // Makes the file hold just `bytes`; false when the system refused.
  bool rewrite(std::string_view bytes);

 private:
  static constexpr std::intptr_t kClosed = -1;
  explicit SystemFile(std::intptr_t handle) : handle_(handle) {}

  std::intptr_t handle_;  // a descriptor (POSIX) or a HANDLE (Windows)
};

// Renames `from` over `to` in one step, the rename itself on the disk when the call returns
// (rename; MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). Windows refuses
// while another program has `to` open, and always for a running program.
Result<void> rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether `path` itself is a link (false when nothing is there).
bool is_link(const std::filesystem::path& path);

// What tells one version of a file from another: a rename puts a new file in place. Followed
// through links, like the file's readers.
struct FileStamp {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;  // the inode, or the file index of its volume
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;  // the last write, in nanoseconds of Unix time
  bool regular = false;       // a plain file (not a folder or a device)
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

// This process's id, for names that no other process picks.
std::uint64_t this_process_id();

// A walk down from a folder one name at a time that never passes a link: each folder is held
// open before anything is made inside it, so it cannot be swapped for a link meanwhile
// (POSIX: openat with O_NOFOLLOW; Windows: a handle that forbids moving it).
class FolderWalk {
 public:
  // Starts at `root`, which may itself be a link: that is where the player put the folder.
  static Result<FolderWalk> start(const std::filesystem::path& root);
  // Goes on into `name`, creating it when missing; a link there fails with link_refusal.
  Result<void> enter(const std::filesystem::path& name);

  FolderWalk(FolderWalk&& other) noexcept;
  FolderWalk& operator=(FolderWalk&&) = delete;
  FolderWalk(const FolderWalk&) = delete;
  FolderWalk& operator=(const FolderWalk&) = delete;
  ~FolderWalk();

 private:
  explicit FolderWalk(std::filesystem::path root, std::intptr_t handle)
      : walked_(std::move(root)), held_{handle} {}

  std::filesystem::path walked_;
  std::vector<std::intptr_t> held_;  // the folders held open, the current one last
};

// Deletes the file, link or tree at `path` (nothing there is fine). A link is removed itself,
// never what it names, also inside the tree.
Result<void> remove_all_no_follow(const std::filesystem::path& path);

}  // namespace hm
