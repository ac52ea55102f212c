// unpack_zip on any bytes: whatever it accepts unpacks to plain folders and files inside the
// staging folder, no larger than the limits allow, and nothing appears beside that folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.hpp"
#include "update/zip_unpack.hpp"

namespace {

namespace fs = std::filesystem;

constexpr hm::UnpackLimits kLimits{.max_bytes = 1 << 20, .max_entries = 200};

// One work folder for the whole run: the archive and the staging folder inside it.
const fs::path& work_folder() {
  static const fs::path folder = [] {
    std::string name = (fs::temp_directory_path() / "hollowmere-zip-fuzz.XXXXXX").string();
    hm::fuzz::check(::mkdtemp(name.data()) != nullptr, "a work folder can be made");
    std::atexit([] { fs::remove_all(work_folder()); });
    return fs::path(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  const fs::path& work = work_folder();
  const fs::path archive = work / "package.zip";
  const fs::path into = work / "staging";
  fs::remove_all(into);
  fs::create_directory(into);
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const bool unpacked = static_cast<bool>(hm::unpack_zip(archive, into, kLimits));

  std::size_t beside = 0;
  for (const auto& entry : fs::directory_iterator(work)) {
    beside += entry.path() != archive && entry.path() != into;
  }
  check(beside == 0, "nothing is written beside the staging folder");
  if (!unpacked) {
    return 0;
  }
  std::uintmax_t bytes = 0;
  std::uintmax_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(into)) {
    const auto status = entry.symlink_status();
    check(fs::is_regular_file(status) || fs::is_directory(status),
          "an accepted package unpacks to plain folders and files");
    if (fs::is_regular_file(status)) {
      bytes += entry.file_size();
      ++files;
    }
  }
  check(bytes <= kLimits.max_bytes, "an accepted package stays within the byte limit");
  check(files <= kLimits.max_entries, "an accepted package stays within the entry limit");
  return 0;
}
