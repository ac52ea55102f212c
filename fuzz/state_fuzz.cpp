// state.json: whatever the text, the state read from it saves and loads back unchanged.
#include "fuzz_check.hpp"
#include "wow/local_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hm::LocalState state = hm::parse_state(hm::fuzz::as_text(data, size));
  const std::string saved = hm::serialize_state(state);
  hm::fuzz::check(hm::parse_state(saved) == state, "save -> load gives the same state");
  return 0;
}
