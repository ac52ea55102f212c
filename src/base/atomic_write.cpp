// Atomic whole-file replacement: an exclusive create, write, flush to disk, rename over.
#include "base/atomic_write.hpp"

#include <atomic>
#include <cerrno>
#include <random>
#include <string>

#include "base/system_error.hpp"
#include "base/system_files.hpp"

namespace hm {

namespace {

// Creates a new temporary file beside `target`. The system applies the umask to `mode`, so no
// thread ever changes the process's umask (others may be creating files).
Result<SystemFile> create_temporary(const std::filesystem::path& target, unsigned mode,
                                    std::filesystem::path& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target;
    name += ".tmp-" + std::to_string(this_process_id()) + "-" +
            std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random());
    auto created = SystemFile::create_new(name, mode);
    if (!created) {
      return fail(created.error());
    }
    if (*created) {
      return std::move(**created);
    }
  }
  return fail(ErrorCode::kDisk, errno_text(EEXIST));
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   std::optional<unsigned> mode) {
  std::filesystem::path temp;
  auto file = create_temporary(target, mode.value_or(0666), temp);
  if (!file) {
    return fail(file.error());
  }
  auto write = [&](SystemFile temporary) -> Result<void> {
    // An explicit mode is exact (0600 for a file holding a secret), whatever the umask.
    if (mode) {
      if (auto exact = temporary.set_permissions(*mode); !exact) {
        return exact;
      }
    }
    if (auto all = temporary.write_all(bytes); !all) {
      return all;
    }
    if (auto flushed = temporary.flush_to_disk(); !flushed) {
      return flushed;
    }
    return temporary.close();
  };
  // The temporary is closed by then whatever happened: Windows renames and deletes no open file.
  Result<void> written = write(std::move(*file));
  if (written) {
    written = rename_over(temp, target);
  }
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
  }
  return written;
}

}  // namespace hm
