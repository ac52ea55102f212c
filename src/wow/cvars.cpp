// set_cvars and read_cvar over the line layer of Config.wtf.
#include "wow/cvars.hpp"

#include "base/ascii.hpp"
#include "wow/wtf_file.hpp"

namespace hm {

Result<CvarsBefore> set_cvars(const std::filesystem::path& client_dir,
                              const std::vector<CvarChange>& changes) {
  CvarsBefore before;
  for (const auto& change : changes) {
    // Every name starts as nullopt, so one the file never mentions still appears in the result as
    // having had no value.
    before.try_emplace(change.name, std::nullopt);
  }
  std::vector<bool> met(changes.size(), false);
  std::vector<std::string> kept;
  for (auto& line : read_wtf_lines(client_dir)) {
    auto setting = parse_setting_line(line);
    // An index equal to changes.size() means no change matches: such a line, including one that is
    // not a setting, is kept as it stands.
    std::size_t index = changes.size();
    if (setting) {
      for (std::size_t i = 0; i < changes.size(); ++i) {
        if (equals_ignoring_ascii_case(changes[i].name, setting->name)) {
          index = i;
          break;
        }
      }
    }
    if (index == changes.size()) {
      kept.push_back(std::move(line));
      continue;
    }
    // The first match has already supplied the old value and the place; a repeat is dropped here,
    // or it would overwrite that value in `before` and write the CVar twice.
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
  // Only settings still unmet are appended; removing a CVar the file lacks adds nothing.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!met[i] && changes[i].value) {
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
