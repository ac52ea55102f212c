// The strict JSON reader: both kinds of object accept the same texts, the library's own reader
// agrees the text is JSON, no value is nested deeper than the limit, and parse -> dump -> parse
// gives the same value.
#include <algorithm>

#include "base/json.hpp"
#include "fuzz_check.hpp"

namespace {

std::size_t depth(const hm::Json& value) {
  std::size_t deepest = 0;
  if (value.is_structured()) {
    for (const auto& element : value) {
      deepest = std::max(deepest, depth(element));
    }
    return deepest + 1;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  const std::string_view text = hm::fuzz::as_text(data, size);
  auto ordered = hm::parse_json_strict(text);
  auto sorted = hm::parse_json_strict<nlohmann::json>(text);
  check(ordered.has_value() == sorted.has_value(), "both kinds of object accept the same texts");
  if (!ordered) {
    return 0;
  }
  check(nlohmann::json::accept(text), "the library's reader accepts what the strict one accepts");
  check(depth(*ordered) <= hm::kMaxJsonDepth, "no value nests deeper than the limit");
  const std::string dumped = ordered->dump();
  auto again = hm::parse_json_strict(dumped);
  check(again.has_value(), "a dumped value reads back");
  check(*again == *ordered, "parse -> dump -> parse gives the same value");
  check(sorted->dump() == nlohmann::json::parse(dumped).dump(),
        "both kinds of object hold the same value");
  return 0;
}
