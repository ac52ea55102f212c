// JSON for the whole program: ordered objects (members are written in the order they were set)
// and the strict reader used for every record with required members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace hm {

using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects the strict reader accepts. The launcher's documents
// nest three or four levels; the bound keeps every recursive walk of a parsed value (printing it,
// handing it to the page) far from the stack's end.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Parses one JSON value (surrounding white space allowed, nothing after it) in time linear in its
// length. A repeated member name in any object is an error, and so is nesting deeper than
// kMaxJsonDepth. The error is a short Russian description of the fault (a parse error with the
// parser's own English words in parentheses), meant to follow a player's sentence such as
// "Неверный ответ сервера: ".
// JsonType nlohmann::json (sorted objects) suits large objects read by name: an ordered object
// looks a member up, and the parser inserts each one, by a linear search.
template <typename JsonType = Json>
Result<JsonType> parse_json_strict(std::string_view text);
extern template Result<Json> parse_json_strict<Json>(std::string_view text);
extern template Result<nlohmann::json> parse_json_strict<nlohmann::json>(std::string_view text);

// One large member of the top-level object (the manifest's files, the record of verified files)
// read element by element: each element is handed to `take` as soon as it is complete and is not
// kept, so the whole member never stands in memory twice. The member itself stays in the parsed
// value as an empty array or object.
template <typename JsonType>
struct JsonStream {
  std::string_view member;
  // The element and its name (empty for an array's); an error stops the reading with its text.
  // Repeated names inside the member are for `take` to refuse.
  std::function<Result<void>(std::string_view name, JsonType&& element)> take;
};

template <typename JsonType = Json>
Result<JsonType> parse_json_strict(std::string_view text, const JsonStream<JsonType>& stream);
extern template Result<Json> parse_json_strict<Json>(std::string_view text,
                                                     const JsonStream<Json>& stream);
extern template Result<nlohmann::json> parse_json_strict<nlohmann::json>(
    std::string_view text, const JsonStream<nlohmann::json>& stream);

// Typed member access for strict records: a missing member or one of another type is an error
// naming the member.
Result<std::string> member_string(const Json& object, std::string_view name);
Result<std::uint64_t> member_u64(const Json& object, std::string_view name);
Result<bool> member_bool(const Json& object, std::string_view name);
Result<const Json*> member_array(const Json& object, std::string_view name);
// Optional text: absent or null gives nullopt; another type is an error.
Result<std::optional<std::string>> member_optional_string(const Json& object,
                                                          std::string_view name);

}  // namespace hm
