// The client folder: whether it holds the 3.3.5a (12340) client the realm accepts, its locale
// folders, and how client-relative names ("Data/ruRU/patch-ruRU-X.MPQ") map onto real paths.
// Nothing is cached: every call reads the folder afresh. Any thread may call these.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace hm {

// The file version of a Windows executable: major, minor, patch, build.
using FileVersion = std::array<std::uint16_t, 4>;

// The version of the first fixed file-information block (signature 0xFEEF04BD) in `bytes`;
// nullopt when there is none or the block is cut short.
std::optional<FileVersion> find_file_version(std::string_view bytes);

// The longest Wow.exe that is read: the 3.3.5a (12340) one is some 7.5 MB, and a file eight
// times that is no client the realm accepts.
inline constexpr std::uint64_t kMaxWowExeBytes = 64ULL << 20;

// Whether Wow.exe is in the client folder (its metadata can be read).
bool has_wow_exe(const std::filesystem::path& client_dir);

// Nothing when the folder holds the accepted client; else the player's text saying why not.
Result<void> check_client(const std::filesystem::path& client_dir);

// Two lower-case then two upper-case ASCII letters, e.g. "ruRU".
bool is_locale_name(std::string_view name);

// The folders under Data whose names are locale names, in listing order (empty without Data).
std::vector<std::filesystem::path> locale_dirs(const std::filesystem::path& client_dir);

// L when `name` has the shape "Data/L/patch-L-X.MPQ" with L a locale name.
std::optional<std::string> patch_locale(std::string_view name);

// A client-relative name joined to the client folder. A leading "/" does not escape the folder.
std::filesystem::path client_file(const std::filesystem::path& client_dir, std::string_view name);

// Every path a client-relative name stands for: one per locale for the U and V templates, none
// for a locale patch of a locale the client lacks, else the one joined path.
std::vector<std::filesystem::path> client_paths(const std::filesystem::path& client_dir,
                                                std::string_view name);

// What one metadata read tells of a regular file (or what a symbolic link points to).
struct FileFacts {
  std::uint64_t size = 0;
  std::uint64_t mtime = 0;  // last write in whole seconds of Unix time; 0 before 1970
};

// Nothing when the path does not name a readable regular file.
std::optional<FileFacts> file_facts(const std::filesystem::path& path);

// The file's last-write time in whole seconds of Unix time; 0 before 1970 or when unreadable.
std::uint64_t file_mtime_seconds(const std::filesystem::path& path);

}  // namespace hm
