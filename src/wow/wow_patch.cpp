// The patched-Wow.exe test.
#include "wow/wow_patch.hpp"

#include "base/read_file.hpp"
#include "wow/inspect.hpp"

namespace hm {

bool has_interface_patch(std::string_view exe_bytes) {
  for (const auto& run : kInterfacePatch) {
    if (exe_bytes.size() < run.offset + run.patched.size() ||
        exe_bytes.substr(run.offset, run.patched.size()) != run.patched) {
      return false;
    }
  }
  return true;
}

bool exe_has_interface_patch(const std::filesystem::path& exe) {
  auto bytes = read_whole_file(exe, kMaxWowExeBytes);
  return bytes && has_interface_patch(*bytes);
}

}  // namespace hm
