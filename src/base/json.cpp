// Strict JSON reading: one pass of nlohmann's event parser that builds the value itself, refusing
// repeated members and deep nesting as it goes, so that the time is linear in the text's length.
#include "base/json.hpp"

#include <vector>

namespace hm {

namespace {

// Builds the value from the parser's events. The parser itself keeps no recursion; the limit on
// depth protects every later recursive walk of the value (printing it, comparing it, the page's
// bridge), which would otherwise overflow the stack on a document nested thousands deep.
template <typename JsonType>
class StrictBuilder {
 public:
  using Integer = typename JsonType::number_integer_t;
  using Unsigned = typename JsonType::number_unsigned_t;
  using Float = typename JsonType::number_float_t;
  using String = typename JsonType::string_t;
  using Binary = typename JsonType::binary_t;

  bool null() { return put(nullptr); }
  bool boolean(bool value) { return put(value); }
  bool number_integer(Integer value) { return put(value); }
  bool number_unsigned(Unsigned value) { return put(value); }
  bool number_float(Float value, const String& /*text*/) { return put(value); }
  bool string(String& value) { return put(std::move(value)); }
  // Only the binary formats send this; JSON text has no such value.
  bool binary(Binary& /*value*/) { return false; }

  bool start_object(std::size_t /*size*/) { return open(JsonType::object()); }
  bool start_array(std::size_t /*size*/) { return open(JsonType::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  // One look-up both finds a repeated name and makes the slot the member's value goes to.
  bool key(String& name) {
    auto [member, added] = open_.back()->emplace(name, nullptr);
    if (!added) {
      error_ = "repeated member \"" + name + "\"";
      return false;
    }
    member_ = &member.value();
    return true;
  }

  template <typename Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    error_ = error.what();
    return false;
  }

  [[nodiscard]] const std::string& error() const { return error_; }
  JsonType take() { return std::move(root_); }

 private:
  template <typename Value>
  bool put(Value&& value) {
    place(std::forward<Value>(value));
    return true;
  }

  // Stores the value where it goes (the root, the member just named, or the end of the open
  // array) and returns where it now lives.
  template <typename Value>
  JsonType* place(Value&& value) {
    if (open_.empty()) {
      root_ = JsonType(std::forward<Value>(value));
      return &root_;
    }
    JsonType* parent = open_.back();
    if (parent->is_array()) {
      parent->emplace_back(std::forward<Value>(value));
      return &parent->back();
    }
    *member_ = JsonType(std::forward<Value>(value));
    return member_;
  }

  bool open(JsonType container) {
    if (open_.size() == kMaxJsonDepth) {
      error_ = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    // A pointer into the parent stays valid: the parent grows again only after this one closes.
    open_.push_back(place(std::move(container)));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  JsonType root_;
  std::vector<JsonType*> open_;
  JsonType* member_ = nullptr;
  std::string error_;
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
  StrictBuilder<JsonType> builder;
  try {
    if (!JsonType::sax_parse(text, &builder)) {
      return fail(builder.error());
    }
  } catch (const typename JsonType::exception& error) {
    return fail(error.what());
  }
  return builder.take();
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
