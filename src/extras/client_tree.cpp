// Link-aware file operations inside the client folder.
#include "extras/client_tree.hpp"

#include <algorithm>

#include "base/system_error.hpp"

namespace hm {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOutside = "путь ведёт за пределы папки клиента";

Result<void> prepare_target(const fs::path& client, const fs::path& to) {
  if (!inside_client(client, to)) {
    return fail(ErrorCode::kDisk, std::string(kOutside));
  }
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (error) {
    return fail(ErrorCode::kDisk, system_error_text(error));
  }
  // Created folders are checked again: one may have appeared as a link meanwhile.
  if (!inside_client(client, to)) {
    return fail(ErrorCode::kDisk, std::string(kOutside));
  }
  return ok();
}

}  // namespace

bool inside_client(const fs::path& client, const fs::path& path) {
  const fs::path relative = path.lexically_relative(client);
  if (relative.empty() || *relative.begin() == "..") {
    return false;
  }
  fs::path walked = client;
  auto last = std::prev(relative.end());
  for (auto part = relative.begin(); part != last; ++part) {
    if (*part == ".." || *part == ".") {
      return false;
    }
    walked /= *part;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(walked, error))) {
      return false;
    }
  }
  return *last != ".." && *last != ".";
}

std::string client_relative_text(const fs::path& client, const fs::path& path) {
  std::string text = path.lexically_relative(client).generic_string();
  std::ranges::replace(text, '/', '\\');
  return text;
}

void remove_in_client(const fs::path& client, const fs::path& path) {
  if (inside_client(client, path)) {
    std::error_code ignored;
    fs::remove_all(path, ignored);  // removes a link itself, never what it points to
  }
}

Result<void> move_into_client(const fs::path& client, const fs::path& from, const fs::path& to) {
  if (auto ready = prepare_target(client, to); !ready) {
    return ready;
  }
  std::error_code error;
  fs::rename(from, to, error);
  if (error) {
    return fail(ErrorCode::kDisk, system_error_text(error));
  }
  return ok();
}

Result<void> copy_into_client(const fs::path& client, const fs::path& from, const fs::path& to) {
  if (auto ready = prepare_target(client, to); !ready) {
    return ready;
  }
  std::error_code error;
  fs::remove(to, error);  // a link at the target is replaced, not written through
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) {
    return fail(ErrorCode::kDisk, system_error_text(error));
  }
  return ok();
}

}  // namespace hm
