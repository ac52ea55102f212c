// set_cvars and read_cvar over the line layer of Config.wtf.
#include "wow/cvars.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "wow/wtf_file.hpp"

namespace hm {

namespace {

// The index of the first change of `name` (ignoring ASCII case), or changes.size(). Only that
// change decides the CVar, for a line in the file and for an appended line alike; later changes
// of the same name write nothing.
std::size_t first_change_of(const std::vector<CvarChange>& changes, std::string_view name) {
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (equals_ignoring_ascii_case(changes[i].name, name)) {
      return i;
    }
  }
  return changes.size();
}

// A name the reader gives back as itself: not empty and one word. White space would make the
// line the setting of the CVar its first word names.
bool is_one_word(std::string_view name) {
  return !name.empty() && leading_word(name).size() == name.size();
}

}  // namespace

Result<CvarsBefore> set_cvars(const std::filesystem::path& client_dir,
                              const std::vector<CvarChange>& changes) {
  if (!std::ranges::all_of(changes, [](const auto& change) { return is_one_word(change.name); })) {
    return fail(ErrorCode::kInternal,
                "Пустое имя настройки или имя с пробелом не записано в Config.wtf.");
  }
  CvarsBefore before;
  for (const auto& change : changes) {
    before.try_emplace(change.name, std::nullopt);
  }
  std::vector<bool> met(changes.size(), false);
  std::vector<std::string> kept;
  for (auto& line : read_wtf_lines(client_dir)) {
    auto setting = parse_setting_line(line);
    const std::size_t index = setting ? first_change_of(changes, setting->name) : changes.size();
    if (index == changes.size()) {
      kept.push_back(std::move(line));
      continue;
    }
    if (met[index]) {
      continue;
    }
    met[index] = true;
    const auto& change = changes[index];
    before[change.name] = setting->value;
    if (change.value) {
      kept.push_back(setting_line(change.name, *change.value));
    }
  }
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!met[i] && changes[i].value && first_change_of(changes, changes[i].name) == i) {
      kept.push_back(setting_line(changes[i].name, *changes[i].value));
    }
  }
  if (auto written = write_wtf_lines(client_dir, kept); !written) {
    return std::unexpected(written.error());
  }
  return before;
}

std::optional<std::string> read_cvar(const std::filesystem::path& client_dir,
                                     std::string_view name) {
  for (const auto& line : read_wtf_lines(client_dir)) {
    auto setting = parse_setting_line(line);
    if (setting && equals_ignoring_ascii_case(setting->name, name)) {
      return setting->value;
    }
  }
  return std::nullopt;
}

}  // namespace hm
