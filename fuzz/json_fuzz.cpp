// The strict JSON reader: both kinds of object accept the same texts, the library's own reader
// agrees the text is JSON, no value is nested deeper than the limit, parse -> dump -> parse
// gives the same value, and reading the first member element by element hands over exactly its
// elements.
#include <algorithm>
#include <set>
#include <string>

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

// Streams the first member of the accepted object `whole` (read from `text`) and checks that the
// elements handed over rebuild it and that the rest of the value is unchanged.
void check_streamed_first_member(std::string_view text, const hm::Json& whole) {
  using hm::fuzz::check;
  const std::string member = whole.begin().key();
  const hm::Json& expected = whole.at(member);
  hm::Json rebuilt = expected.is_object() ? hm::Json::object() : hm::Json::array();
  std::set<std::string> names;
  const hm::JsonStream<hm::Json> stream{
      .member = member, .take = [&](std::string_view name, hm::Json&& element) -> hm::Result<void> {
        if (rebuilt.is_object()) {
          if (!names.insert(std::string(name)).second) {
            return hm::fail("repeated");
          }
          rebuilt[std::string(name)] = std::move(element);
        } else {
          rebuilt.push_back(std::move(element));
        }
        return hm::ok();
      }};
  auto streamed = hm::parse_json_strict(text, stream);
  check(streamed.has_value(), "a streamed reading accepts what the whole reading accepts");
  if (!expected.is_structured()) {
    check(*streamed == whole, "a member that is no container is kept as it is");
    return;
  }
  check(rebuilt == expected, "the elements handed over are the member's");
  check(streamed->at(member).empty(), "the streamed member stays empty");
  (*streamed)[member] = expected;
  check(*streamed == whole, "the rest of the value is the same");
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
  if (ordered->is_object() && !ordered->empty()) {
    check_streamed_first_member(text, *ordered);
  }
  return 0;
}
