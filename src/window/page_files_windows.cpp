// Looks a packed file up in the generated table, then in the program's resources.
#include "window/page_files_windows.hpp"

#include <windows.h>

#include <algorithm>

namespace hm::window {

std::optional<std::span<const std::byte>> packed_file(std::string_view path) {
  const auto files = packed_files();
  const auto file = std::ranges::find(files, path, &PackedFile::path);
  if (file == files.end()) {
    return std::nullopt;
  }
  HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(file->resource), RT_RCDATA);
  HGLOBAL loaded = found != nullptr ? ::LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    return std::nullopt;
  }
  return std::span(static_cast<const std::byte*>(bytes), ::SizeofResource(nullptr, found));
}

}  // namespace hm::window
