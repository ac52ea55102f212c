// The strict JSON reader: values land where they belong, repeated members and deep nesting are
// refused (a refused document must not crash anything later), and both object kinds behave alike.
#include <gtest/gtest.h>

#include <string>

#include "base/json.hpp"

namespace hm {
namespace {

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

TEST(ParseJsonStrict, BuildsTheSameValueAsTheTextAndKeepsMemberOrder) {
  const std::string text =
      R"({"z":[1,-2,3.5,"s",null,true,false,[],{}],"a":{"b":[{"c":[[{"d":"\u00e9"}]]}],"e":{}},)"
      R"("m":18446744073709551615})";
  auto parsed = parse_json_strict(text);
  ASSERT_TRUE(parsed) << parsed.error().text;
  EXPECT_EQ(parsed->dump(), Json::parse(text).dump());
  EXPECT_EQ(parsed->begin().key(), "z");

  auto sorted = parse_json_strict<nlohmann::json>(text);
  ASSERT_TRUE(sorted) << sorted.error().text;
  EXPECT_EQ(*sorted, nlohmann::json::parse(text));

  for (const std::string scalar : {"7", "\"text\"", " null ", "-0.5"}) {
    auto value = parse_json_strict(scalar);
    ASSERT_TRUE(value) << scalar;
    EXPECT_EQ(*value, Json::parse(scalar)) << scalar;
  }
}

TEST(ParseJsonStrict, AcceptsNestingUpToTheLimit) {
  auto arrays = parse_json_strict(nested_arrays(kMaxJsonDepth));
  ASSERT_TRUE(arrays) << arrays.error().text;
  EXPECT_EQ(arrays->dump(), nested_arrays(kMaxJsonDepth));

  const std::string objects =
      repeated(R"({"k":)", kMaxJsonDepth) + "1" + std::string(kMaxJsonDepth, '}');
  EXPECT_TRUE(parse_json_strict<nlohmann::json>(objects));
}

TEST(ParseJsonStrict, RefusesEveryFaultWithItsReason) {
  const std::string too_deep = "nesting deeper than 64 levels";
  const std::vector<std::pair<std::string, std::string>> cases{
      {nested_arrays(kMaxJsonDepth + 1), too_deep},
      // Deep enough to overflow the stack of any recursive walk of the value.
      {std::string(200'000, '['), too_deep},
      {std::string(100'000, '[') + std::string(100'000, ']'), too_deep},
      {"[" + repeated(R"({"a":)", 100'000), too_deep},
      {R"({"a":1,"a":2})", R"(repeated member "a")"},
      {R"({"a":{"b":1,"c":[{"d":1,"d":1}]}})", R"(repeated member "d")"},
      {"\xEF\xBB\xBF{}", "byte-order mark before the value"},
  };
  for (const auto& [text, reason] : cases) {
    auto parsed = parse_json_strict(text);
    ASSERT_FALSE(parsed) << text.substr(0, 40);
    EXPECT_EQ(parsed.error().text, reason) << text.substr(0, 40);
    EXPECT_FALSE(parse_json_strict<nlohmann::json>(text)) << text.substr(0, 40);
  }
  EXPECT_TRUE(parse_json_strict(R"([{"a":1},{"a":1}])")) << "siblings may share names";
}

TEST(ParseJsonStrict, RefusesMalformedTextWithADescription) {
  for (const std::string text :
       {"", "{", "[1,]", "{} {}", "{\"a\" 1}", "\"\xFF\"", "1e999", "[1] x", "nul", "{\"a\":1,}"}) {
    auto parsed = parse_json_strict(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_FALSE(parsed.error().text.empty()) << text;
  }
}

}  // namespace
}  // namespace hm
