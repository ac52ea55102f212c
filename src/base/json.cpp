// Strict JSON reading: one pass of nlohmann's event parser that builds the value itself, refusing
// repeated members and deep nesting as it goes, so that the time is linear in the text's length.
#include "base/json.hpp"

#include <utility>
#include <vector>

namespace hm {

namespace {

// The parser's own message in parentheses after the cause in Russian, without its
// "[json.exception.parse_error.101] " tag: "это не JSON (parse error at line 1, column 1: …)".
// Id 406 is a number too large for any type.
std::string parser_error_text(const nlohmann::json::exception& error) {
  std::string_view message = error.what();
  if (message.starts_with("[json.exception.")) {
    if (auto end = message.find("] "); end != std::string_view::npos) {
      message.remove_prefix(end + 2);
    }
  }
  const std::string_view cause = error.id == 406 ? "число вне допустимых пределов" : "это не JSON";
  return std::string(cause) + " (" + std::string(message) + ")";
}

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

  explicit StrictBuilder(const JsonStream<JsonType>* stream = nullptr) : stream_(stream) {}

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

  // One look-up both finds a repeated name and makes the slot the member's value goes to. In the
  // streamed member the name goes with the element instead.
  bool key(String& name) {
    if (in_stream()) {
      element_name_ = std::move(name);
      member_ = &element_;
      return true;
    }
    auto [member, added] = open_.back()->emplace(name, nullptr);
    if (!added) {
      error_ = "поле \"" + name + "\" повторяется";
      return false;
    }
    member_ = &member.value();
    stream_next_ = stream_ != nullptr && open_.size() == 1 && name == stream_->member;
    return true;
  }

  template <typename Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    error_ = parser_error_text(error);
    return false;
  }

  [[nodiscard]] const std::string& error() const { return error_; }
  JsonType take() { return std::move(root_); }

 private:
  // The innermost open container is the streamed member: its elements are handed over.
  [[nodiscard]] bool in_stream() const { return streamed_ != nullptr && open_.back() == streamed_; }

  template <typename Value>
  bool put(Value&& value) {
    stream_next_ = false;  // the member named for the stream is not a container: kept as it is
    const bool element = !open_.empty() && in_stream();
    place(std::forward<Value>(value));
    return !element || hand_over();
  }

  // Stores the value where it goes (the root, the member just named, the end of the open array,
  // or the element being read for the stream) and returns where it now lives.
  template <typename Value>
  JsonType* place(Value&& value) {
    if (open_.empty()) {
      root_ = JsonType(std::forward<Value>(value));
      return &root_;
    }
    if (in_stream()) {
      element_ = JsonType(std::forward<Value>(value));
      return &element_;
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
      error_ = "вложенность глубже " + std::to_string(kMaxJsonDepth) + " уровней";
      return false;
    }
    const bool streamed = std::exchange(stream_next_, false);
    // A pointer into the parent stays valid: the parent grows again only after this one closes.
    open_.push_back(place(std::move(container)));
    if (streamed) {
      streamed_ = open_.back();
    }
    return true;
  }

  bool close() {
    if (open_.back() == streamed_) {
      streamed_ = nullptr;  // the streamed member ends; it is not looked for again
    }
    open_.pop_back();
    if (!open_.empty() && in_stream()) {
      return hand_over();  // an element that is itself an array or an object is complete
    }
    return true;
  }

  bool hand_over() {
    const std::string_view name = streamed_->is_object() ? std::string_view(element_name_) : "";
    auto taken = stream_->take(name, std::move(element_));
    element_ = nullptr;
    if (!taken) {
      error_ = taken.error().text;
      return false;
    }
    return true;
  }

  JsonType root_;
  std::vector<JsonType*> open_;
  JsonType* member_ = nullptr;
  std::string error_;
  const JsonStream<JsonType>* stream_;
  bool stream_next_ = false;      // the value about to open is the streamed member
  JsonType* streamed_ = nullptr;  // the streamed member once open
  JsonType element_;              // the element being read for the stream
  String element_name_;
};

std::string type_error(std::string_view name, std::string_view wanted) {
  return "поле \"" + std::string(name) + "\" — не " + std::string(wanted);
}

Result<const Json*> find_member(const Json& object, std::string_view name) {
  if (!object.is_object()) {
    return fail("ожидался объект JSON");
  }
  auto it = object.find(name);
  if (it == object.end()) {
    return fail("нет поля \"" + std::string(name) + "\"");
  }
  return &*it;
}

// Reads `text` with `builder`.
template <typename JsonType>
Result<JsonType> run_strict(std::string_view text, StrictBuilder<JsonType>& builder) {
  // The parser would skip a byte-order mark silently; JSON text has none.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return fail("метка порядка байтов (BOM) перед значением");
  }
  try {
    if (!JsonType::sax_parse(text, &builder)) {
      return fail(builder.error());
    }
  } catch (const typename JsonType::exception& error) {
    return fail(parser_error_text(error));
  }
  return builder.take();
}

}  // namespace

template <typename JsonType>
Result<JsonType> parse_json_strict(std::string_view text) {
  StrictBuilder<JsonType> builder;
  return run_strict(text, builder);
}

template <typename JsonType>
Result<JsonType> parse_json_strict(std::string_view text, const JsonStream<JsonType>& stream) {
  StrictBuilder<JsonType> builder(&stream);
  return run_strict(text, builder);
}

template Result<Json> parse_json_strict<Json>(std::string_view text);
template Result<nlohmann::json> parse_json_strict<nlohmann::json>(std::string_view text);
template Result<Json> parse_json_strict<Json>(std::string_view text,
                                              const JsonStream<Json>& stream);
template Result<nlohmann::json> parse_json_strict<nlohmann::json>(
    std::string_view text, const JsonStream<nlohmann::json>& stream);

Result<std::string> member_string(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_string()) {
    return fail(type_error(name, "строка"));
  }
  return (*found)->get<std::string>();
}

Result<std::uint64_t> member_u64(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_number_unsigned()) {
    return fail(type_error(name, "целое число без знака"));
  }
  return (*found)->get<std::uint64_t>();
}

Result<bool> member_bool(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_boolean()) {
    return fail(type_error(name, "логическое значение"));
  }
  return (*found)->get<bool>();
}

Result<const Json*> member_array(const Json& object, std::string_view name) {
  auto found = find_member(object, name);
  if (!found) {
    return fail(found.error());
  }
  if (!(*found)->is_array()) {
    return fail(type_error(name, "массив"));
  }
  return *found;
}

Result<std::optional<std::string>> member_optional_string(const Json& object,
                                                          std::string_view name) {
  if (!object.is_object()) {
    return fail("ожидался объект JSON");
  }
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) {
    return std::optional<std::string>{};
  }
  if (!it->is_string()) {
    return fail(type_error(name, "строка и не null"));
  }
  return std::optional<std::string>(it->get<std::string>());
}

}  // namespace hm
