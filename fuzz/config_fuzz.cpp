// config.json: whatever the text, the settings read from it save and load back unchanged.
#include "core/config.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hm::Config config = hm::parse_config(hm::fuzz::as_text(data, size));
  const std::string saved = hm::serialize_config(config);
  hm::fuzz::check(hm::parse_config(saved) == config, "save -> load gives the same settings");
  return 0;
}
