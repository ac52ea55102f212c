// The strict JSON reader: values land where they belong, repeated members and deep nesting are
// refused (a refused document must not crash anything later), and both object kinds behave alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  const std::string too_deep = "вложенность глубже 64 уровней";
  const std::vector<std::pair<std::string, std::string>> cases{
      {nested_arrays(kMaxJsonDepth + 1), too_deep},
      // Deep enough to overflow the stack of any recursive walk of the value.
      {std::string(200'000, '['), too_deep},
      {std::string(100'000, '[') + std::string(100'000, ']'), too_deep},
      {"[" + repeated(R"({"a":)", 100'000), too_deep},
      {R"({"a":1,"a":2})", R"(поле "a" повторяется)"},
      {R"({"a":{"b":1,"c":[{"d":1,"d":1}]}})", R"(поле "d" повторяется)"},
      {"\xEF\xBB\xBF{}", "метка порядка байтов (BOM) перед значением"},
      // The parser's own words follow in parentheses, without its exception tag.
      {"<html>",
       "это не JSON (parse error at line 1, column 1: syntax error while parsing value "
       "- invalid literal; last read: '<')"},
      {"1e999", "число вне допустимых пределов (number overflow parsing '1e999')"},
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

// Each case: the text, the elements handed over ("name=value"), and the value left or the error.
struct StreamCase {
  std::string text;
  std::vector<std::string> taken;
  std::string outcome;
};

TEST(ParseJsonStrict, HandsOverTheStreamedMembersElementsAndKeepsEveryRule) {
  const std::string too_deep = "вложенность глубже 64 уровней";
  const std::vector<StreamCase> cases{
      {R"({"a":1,"s":[1,{"x":[2]},"t"],"b":{"c":2}})",
       {"=1", R"(={"x":[2]})", R"(="t")"},
       R"({"a":1,"s":[],"b":{"c":2}})"},
      {R"({"s":{"p":[1,2],"q":null}})", {"p=[1,2]", "q=null"}, R"({"s":{}})"},
      // Only a container that is a member of the top-level object is streamed.
      {R"({"s":5,"t":[1]})", {}, R"({"s":5,"t":[1]})"},
      {R"({"o":{"s":[1]}})", {}, R"({"o":{"s":[1]}})"},
      {R"([{"s":[1]}])", {}, R"([{"s":[1]}])"},
      // The rules hold inside the elements, and a refusal of `take` stops the reading.
      {R"({"s":[{"d":1,"d":2}]})", {}, R"(поле "d" повторяется)"},
      {R"({"s":[)" + nested_arrays(kMaxJsonDepth - 1) + "]}", {}, too_deep},
      {R"({"s":[1,"stop",2]})", {"=1"}, "stopped"},
      {R"({"s":[1],"s":[2]})", {"=1"}, R"(поле "s" повторяется)"},
  };
  for (const StreamCase& c : cases) {
    std::vector<std::string> taken;
    const JsonStream<Json> stream{
        .member = "s", .take = [&](std::string_view name, Json&& element) -> Result<void> {
          if (element == "stop") {
            return fail("stopped");
          }
          taken.push_back(std::string(name) + "=" + element.dump());
          return ok();
        }};
    auto parsed = parse_json_strict(c.text, stream);
    EXPECT_EQ(parsed ? parsed->dump() : parsed.error().text, c.outcome) << c.text;
    EXPECT_EQ(taken, c.taken) << c.text;
  }
}

}  // namespace
}  // namespace hm
