// Strict JSON reading: nlohmann's parser with a callback that rejects repeated members.
#include "base/json.hpp"

#include <functional>
#include <set>
#include <vector>

namespace hm {

namespace {

// Tracks the member names of every open object so that a repeated name aborts the parse.
template <typename JsonType>
class DuplicateGuard {
 public:
  using Event = typename JsonType::parse_event_t;

  bool operator()(int /*depth*/, Event event, JsonType& parsed) {
    switch (event) {
      case Event::object_start:
        names_.emplace_back();
        break;
      case Event::object_end:
        names_.pop_back();
        break;
      case Event::key:
        if (!names_.back().insert(parsed.template get<std::string>()).second) {
          duplicate_ = parsed.template get<std::string>();
          throw std::runtime_error("repeated member");
        }
        break;
      default:
        break;
    }
    return true;
  }
  [[nodiscard]] const std::string& duplicate() const { return duplicate_; }

 private:
  std::vector<std::set<std::string>> names_;
  std::string duplicate_;
};

std::string type_error(std::string_view name, std::string_view wanted) {
  return "member \"" + std::string(name) + "\" is not " + std::string(wanted);
}

Result<const Json*> find_member(const Json& object, std::string_view name) {
  if (!object.is_object()) {
    return fail("expected a JSON object");
  }
  auto it = object.find(name);
  if (it == object.end()) {
    return fail("missing member \"" + std::string(name) + "\"");
  }
  return &*it;
}

}  // namespace

template <typename JsonType>
Result<JsonType> parse_json_strict(std::string_view text) {
  // The parser would skip a byte-order mark silently; JSON text has none.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return fail("byte-order mark before the value");
  }
  DuplicateGuard<JsonType> guard;
  try {
    return JsonType::parse(text, std::ref(guard));
  } catch (const typename JsonType::exception& error) {
    return fail(error.what());
  } catch (const std::runtime_error&) {
    return fail("repeated member \"" + guard.duplicate() + "\"");
  }
}

template Result<Json> parse_json_strict<Json>(std::string_view text);
template Result<nlohmann::json> parse_json_strict<nlohmann::json>(std::string_view text);

Result<std::string> member_string(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_string()) {
    return fail(type_error(name, "a string"));
  }
  return (*found)->get<std::string>();
}

Result<std::uint64_t> member_u64(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_number_unsigned()) {
    return fail(type_error(name, "an unsigned integer"));
  }
  return (*found)->get<std::uint64_t>();
}

Result<bool> member_bool(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_boolean()) {
    return fail(type_error(name, "a boolean"));
  }
  return (*found)->get<bool>();
}

Result<const Json*> member_array(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_array()) {
    return fail(type_error(name, "an array"));
  }
  return *found;
}

Result<std::optional<std::string>> member_optional_string(const Json& object,
                                                          std::string_view name) {
  if (!object.is_object()) {
    return fail("expected a JSON object");
  }
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) {
    return std::optional<std::string>{};
  }
  if (!it->is_string()) {
    return fail(type_error(name, "a string or null"));
  }
  return std::optional<std::string>(it->get<std::string>());
}

}  // namespace hm
