// The patched-Wow.exe tests.
#include "wow/wow_patch.hpp"

#include "base/read_file.hpp"
#include "wow/inspect.hpp"

namespace hm {

namespace {

// Compares an executable's bytes with fixed tables of offset and patched run, and answers true
// only when a whole table matches. The file variants read the file whole, up to a size limit, and
// hand its bytes to the same comparison as the in-memory ones.
template <std::size_t N>
bool has_runs(std::string_view exe_bytes, const std::array<ExeBytes, N>& runs) {
  for (const auto& run : runs) {
    // The length test has to come first: substr throws when the offset lies past the end.
    if (exe_bytes.size() < run.offset + run.patched.size() ||
        exe_bytes.substr(run.offset, run.patched.size()) != run.patched) {
      return false;
    }
  }
  return true;
}

template <std::size_t N>
bool file_has_runs(const std::filesystem::path& exe, const std::array<ExeBytes, N>& runs) {
  auto bytes = read_whole_file(exe, kMaxWowExeBytes);
  return bytes && has_runs(*bytes, runs);
}

}  // namespace

bool has_interface_patch(std::string_view exe_bytes) {
  return has_runs(exe_bytes, kInterfacePatch);
}

bool exe_has_interface_patch(const std::filesystem::path& exe) {
  return file_has_runs(exe, kInterfacePatch);
}

bool loads_awesome_wotlk(std::string_view exe_bytes) {
  return has_runs(exe_bytes, kAwesomeWotlkLoader);
}

bool exe_loads_awesome_wotlk(const std::filesystem::path& exe) {
  return file_has_runs(exe, kAwesomeWotlkLoader);
}

}  // namespace hm
