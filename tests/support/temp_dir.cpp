// Temporary folders for tests.
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace hm::test {

TempDir::TempDir() {
  // mkdtemp replaces the X characters in this buffer, so afterwards it holds the created folder's
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "hm-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // Removal errors are swallowed, since a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view bytes) const {
  auto target = path_ / relative;
  std::filesystem::create_directories(target.parent_path());
  // An existing file is overwritten from the start.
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
