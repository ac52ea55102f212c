// Link-refusing file operations with POSIX calls (openat with O_NOFOLLOW, mkdirat, lstat).
#include "base/safe_path.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "base/path_text.hpp"
#include "base/system_error.hpp"
#include "base/unicode.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

Error link_error(const fs::path& path) {
  return {ErrorCode::kDisk, "«" + escape_control_characters(utf8_from_path(path)) +
                                "» — символическая ссылка, а через ссылки лаунчер ничего не "
                                "пишет и не удаляет"};
}

Error system_error(int error) {
  return {ErrorCode::kDisk, errno_text(error)};
}

Error outside_error(const fs::path& root, const fs::path& path) {
  return {ErrorCode::kDisk, "путь «" + escape_control_characters(utf8_from_path(path)) +
                                "» ведёт за пределы папки «" +
                                escape_control_characters(utf8_from_path(root)) + "»"};
}

// The names from below `root` down to `path`; none when `path` is `root`, nullopt when it does
// not lie below it.
std::optional<std::vector<fs::path>> names_below(const fs::path& root, const fs::path& path) {
  const fs::path relative = path.lexically_relative(root);
  if (relative.empty()) {
    return std::nullopt;
  }
  std::vector<fs::path> names;
  for (const auto& name : relative) {
    if (name == "..") {
      return std::nullopt;
    }
    if (!name.empty() && name != ".") {
      names.push_back(name);
    }
  }
  return names;
}

bool is_link(const fs::path& path) {
  struct stat facts {};
  return ::lstat(path.c_str(), &facts) == 0 && S_ISLNK(facts.st_mode);
}

// Closes the descriptor it holds when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

Result<void> check_no_links(const fs::path& root, const fs::path& path) {
  auto names = names_below(root, path);
  if (!names) {
    return fail(outside_error(root, path));
  }
  fs::path walked = root;
  for (const auto& name : *names) {
    walked /= name;
    struct stat facts {};
    if (::lstat(walked.c_str(), &facts) != 0) {
      return ok();  // nothing exists below a missing name
    }
    if (S_ISLNK(facts.st_mode)) {
      return fail(link_error(walked));
    }
  }
  return ok();
}

Result<void> create_folders(const fs::path& root, const fs::path& folder) {
  auto names = names_below(root, folder);
  if (!names) {
    return fail(outside_error(root, folder));
  }
  std::error_code made;
  fs::create_directories(root, made);  // above the root, links are the player's choice
  if (made) {
    return fail(system_error(made.value()));
  }
  Descriptor current(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (current.get() < 0) {
    return fail(system_error(errno));
  }
  fs::path walked = root;
  for (const auto& name : *names) {
    walked /= name;
    int next = ::openat(current.get(), name.c_str(), kFolderFlags);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        return fail(system_error(errno));
      }
      next = ::openat(current.get(), name.c_str(), kFolderFlags);
    }
    if (next < 0) {
      const int error = errno;
      return fail(is_link(walked) ? link_error(walked) : system_error(error));
    }
    current.reset(next);
  }
  return ok();
}

Result<void> remove_tree(const fs::path& root, const fs::path& path) {
  if (auto names = names_below(root, path); !names || names->empty()) {
    return fail(outside_error(root, path));
  }
  if (auto checked = check_no_links(root, path.parent_path()); !checked) {
    return checked;
  }
  std::error_code error;
  fs::remove_all(path, error);  // never descends into a link: the link itself goes
  if (error) {
    return fail(system_error(error.value()));
  }
  return ok();
}

Result<FilePtr> open_file_no_follow(const fs::path& path, FileOpening how) {
  int flags = O_NOFOLLOW | O_CLOEXEC;
  const char* mode = "rb";
  switch (how) {
    case FileOpening::kRead:
      flags |= O_RDONLY;
      break;
    case FileOpening::kAppend:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      mode = "ab";
      break;
    case FileOpening::kReplace:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      mode = "wb";
      break;
  }
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int error = errno;
    return fail(error == ELOOP && is_link(path) ? link_error(path) : system_error(error));
  }
  FilePtr file(::fdopen(fd, mode));
  if (!file) {
    const int error = errno;
    ::close(fd);
    return fail(system_error(error));
  }
  return file;
}

}  // namespace hm
