// Temporary folders for tests.
#include "support/temp_dir.hpp"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/path_text.hpp"

namespace hm::test {

// A folder of a random name made with create_directory, which fails for a name already there:
// the folder is this test's alone, as mkdtemp's would be, on every system.
TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::temp_directory_path() /
            path_from_utf8("hm-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  // Removal errors are swallowed, since a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view bytes) const {
  auto target = path_ / path_from_utf8(relative);
  std::filesystem::create_directories(target.parent_path());
  std::ofstream(target, std::ios::binary).write(bytes.data(), std::ssize(bytes));
  return target;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened reads as an empty string, just like an empty one.
  text << file.rdbuf();
  return text.str();
}

}  // namespace hm::test
