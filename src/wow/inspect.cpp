// Client folder inspection: the Wow.exe version scan, locale folders and name expansion.
#include "wow/inspect.hpp"

#include <cstring>

#include "base/path_text.hpp"
#include "base/read_file.hpp"
#include "base/system_files.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Signature that opens the fixed version block of a Windows version resource; stored
// little-endian, so the file holds the bytes BD 04 EF FE.
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr FileVersion kRequiredVersion{3, 3, 5, 12340};
constexpr std::string_view kUnreadableVersion = "Не удалось прочитать версию Wow.exe.";
constexpr std::string_view kLocaleTemplates[] = {"Data/xxXX/patch-xxXX-U.MPQ",
                                                 "Data/xxXX/patch-xxXX-V.MPQ"};

// The caller must make sure that four bytes exist from `at`; nothing is checked here.
std::uint32_t little_endian_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    // Through unsigned char first: where char is signed, a byte such as 0xEF would otherwise
    // sign-extend and set every higher bit.
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
  }
  return value;
}

std::string version_text(const FileVersion& version) {
  std::string text;
  for (auto number : version) {
    if (!text.empty()) {
      text += '.';
    }
    text += std::to_string(number);
  }
  return text;
}

bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // expanded again. `from` must not be empty.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::optional<FileVersion> find_file_version(std::string_view bytes) {
  // Tries every byte offset, assuming no alignment. Adding to i, not subtracting from the size,
  // keeps input shorter than four bytes from wrapping around.
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (little_endian_u32(bytes, i) != kFixedInfoSignature) {
      continue;
    }
    // The first signature decides: if the block is cut off before its version words end, the
    // search does not go on.
    if (bytes.size() - i < 16) {
      return std::nullopt;
    }
    // Each word packs two numbers, high half first: 0x00030003 and 0x00053034 give 3.3.5.12340.
    std::uint32_t most = little_endian_u32(bytes, i + 8);
    std::uint32_t least = little_endian_u32(bytes, i + 12);
    return FileVersion{
        static_cast<std::uint16_t>(most >> 16), static_cast<std::uint16_t>(most & 0xFFFF),
        static_cast<std::uint16_t>(least >> 16), static_cast<std::uint16_t>(least & 0xFFFF)};
  }
  return std::nullopt;
}

bool has_wow_exe(const fs::path& client_dir) {
  std::error_code error;
  return fs::exists(client_dir / "Wow.exe", error);
}

// Checks run from the cheapest to the dearest, and the first failure picks the sentence the player
// sees.
Result<void> check_client(const fs::path& client_dir) {
  if (!has_wow_exe(client_dir)) {
    return fail(ErrorCode::kRefused, "В этой папке нет Wow.exe — укажите папку вашего клиента.");
  }
  auto bytes = read_whole_file(client_dir / "Wow.exe", kMaxWowExeBytes);
  if (!bytes) {
    return fail(ErrorCode::kRefused, std::string(kUnreadableVersion));
  }
  auto version = find_file_version(*bytes);
  if (!version) {
    return fail(ErrorCode::kRefused, std::string(kUnreadableVersion));
  }
  if (*version != kRequiredVersion) {
    return fail(ErrorCode::kRefused,
                "Wow.exe версии " + version_text(*version) +
                    ", а нужен 3.3.5a (12340): другую сборку сервер не пустит.");
  }
  if (locale_dirs(client_dir).empty()) {
    return fail(ErrorCode::kRefused,
                "В папке Data нет языковой папки (например ruRU) — это не похоже на клиент.");
  }
  return ok();
}

bool is_locale_name(std::string_view name) {
  return name.size() == 4 && is_lower(name[0]) && is_lower(name[1]) && is_upper(name[2]) &&
         is_upper(name[3]);
}

std::vector<fs::path> locale_dirs(const fs::path& client_dir) {
  std::vector<fs::path> found;
  std::error_code error;
  // With the error code, a missing or unreadable Data gives an empty list instead of an exception.
  // The listing has no defined order.
  fs::directory_iterator listing(client_dir / "Data", error);
  if (error) {
    return found;
  }
  for (const auto& entry : listing) {
    std::error_code kind_error;
    if (entry.is_directory(kind_error) && is_locale_name(utf8_from_path(entry.path().filename()))) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Returns the locale only when folder and file name agree: "Data/ruRU/patch-ruRU-X.MPQ" gives
// ruRU, while "Data/ruRU/patch-enUS-X.MPQ" gives nullopt. The comparison is case-sensitive.
std::optional<std::string> patch_locale(std::string_view name) {
  constexpr std::string_view kData = "Data/";
  if (!name.starts_with(kData)) {
    return std::nullopt;
  }
  std::string_view rest = name.substr(kData.size());
  auto slash = rest.find('/');
  if (slash == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view locale = rest.substr(0, slash);
  std::string expected_tail = "patch-" + std::string(locale) + "-X.MPQ";
  if (rest.substr(slash + 1) != expected_tail || !is_locale_name(locale)) {
    return std::nullopt;
  }
  return std::string(locale);
}

fs::path client_file(const fs::path& client_dir, std::string_view name) {
  // Joining an absolute path would discard client_dir, so the root is stripped first.
  return client_dir / path_from_utf8(name).relative_path();
}

// An empty result means this client has no locale folder for the name. The returned files
// themselves need not exist.
std::vector<fs::path> client_paths(const fs::path& client_dir, std::string_view name) {
  if (auto locale = patch_locale(name)) {
    std::error_code error;
    if (fs::is_directory(client_dir / "Data" / path_from_utf8(*locale), error)) {
      return {client_file(client_dir, name)};
    }
    return {};
  }
  for (auto template_name : kLocaleTemplates) {
    if (name != template_name) {
      continue;
    }
    // One path per locale folder: with ruRU and enUS present, the U template yields
    // Data/ruRU/patch-ruRU-U.MPQ and its enUS twin.
    std::vector<fs::path> paths;
    for (const auto& folder : locale_dirs(client_dir)) {
      paths.push_back(client_file(
          client_dir, replace_all(std::string(name), "xxXX", utf8_from_path(folder.filename()))));
    }
    return paths;
  }
  return {client_file(client_dir, name)};
}

std::optional<FileFacts> file_facts(const fs::path& path) {
  const auto stamp = file_stamp(path);
  if (!stamp || !stamp->regular) {
    return std::nullopt;
  }
  // Whole seconds, rounded down. Times at or before the epoch become 0, since a negative value
  // would wrap to a huge unsigned one.
  return FileFacts{stamp->size, stamp->mtime_ns > 0
                                    ? static_cast<std::uint64_t>(stamp->mtime_ns / 1'000'000'000)
                                    : 0};
}

// 0 also stands for a path that has no facts, so callers cannot tell it from a file dated at the
// epoch.
std::uint64_t file_mtime_seconds(const fs::path& path) {
  auto facts = file_facts(path);
  return facts ? facts->mtime : 0;
}

}  // namespace hm
