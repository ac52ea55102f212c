// The local files the launcher reads whole (config.json, state.json, Config.wtf) load as their
// defaults once longer than their caps, even when the text is valid: nothing past the cap is
// read into memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/config.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_dir.hpp"
#include "wow/cvars.hpp"
#include "wow/local_state.hpp"
#include "wow/wtf_file.hpp"

namespace hm {
namespace {

// `text` followed by white space up to `length` bytes: still a valid file of its kind.
std::string padded(std::string text, std::uint64_t length) {
  text.resize(length, ' ');
  return text;
}

TEST(OversizeLocalFiles, LoadAsTheDefaultsJustAboveTheirCaps) {
  struct Case {
    std::string name;
    std::string relative;  // under the temporary root
    std::string text;
    std::uint64_t cap;
    std::function<bool(const std::filesystem::path& root)> loaded;  // true when the text counted
  };
  const std::vector<Case> cases{
      {"config.json", "settings/com.orvane.hollowmere/config.json", R"({"username":"Arthas"})",
       kMaxConfigBytes,
       [](const std::filesystem::path& root) {
         test::FakePlatform platform(root);
         return load_config(platform).username == "Arthas";
       }},
      {"state.json", ".hollowmere/state.json", R"({"verified":{},"total":7})", kMaxStateBytes,
       [](const std::filesystem::path& root) { return load_state(root).total == 7U; }},
      {"Config.wtf", "WTF/Config.wtf", "SET gxWindow \"1\"\r\n", kMaxConfigWtfBytes,
       [](const std::filesystem::path& root) { return read_cvar(root, "gxWindow") == "1"; }},
  };
  for (const auto& c : cases) {
    test::TempDir root;
    root.write(c.relative, padded(c.text, c.cap));
    EXPECT_TRUE(c.loaded(root.path())) << c.name << " at its cap";
    root.write(c.relative, padded(c.text, c.cap + 1));
    EXPECT_FALSE(c.loaded(root.path())) << c.name << " one byte over";
  }
}

}  // namespace
}  // namespace hm
