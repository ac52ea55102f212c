// state.json: its compact text and its all-or-nothing reading.
#include "wow/local_state.hpp"

#include <limits>

#include "base/atomic_write.hpp"
#include "base/json.hpp"
#include "base/path_text.hpp"
#include "base/read_file.hpp"
#include "base/safe_path.hpp"
#include "core/config.hpp"

namespace hm {

namespace {

// The record is read into sorted objects: `verified` has a member per client file, and an
// ordered object would find each one by a linear search.
using StateJson = nlohmann::json;

// An empty optional is written as null rather than left out, and read_optional turns that null
// back into an empty optional.
Json optional_json(const auto& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Appends `value` as compact JSON; text that is not UTF-8 is written with replacement marks.
void append_json(std::string& out, const Json& value) {
  // Without the replace handler dump would throw on bytes that are not UTF-8. The -1 keeps the
  // text on one line, and false leaves non-ASCII letters unescaped.
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Appends `"name":` and the text of `write_value`, with a comma before every member but the first.
template <typename WriteValue>
void append_member(std::string& out, std::string_view name, WriteValue write_value) {
  // Relies on `out` starting as the lone "{": a length of 1 means no member has been written yet,
  // so the first gets no comma.
  out += out.size() > 1 ? "," : "";
  append_json(out, Json(name));
  out += ':';
  write_value();
}

// Each reader fills `out` from `value` and answers false when the value has the wrong shape.
bool read_u64(const StateJson& value, std::uint64_t& out) {
  // The parser stores a non-negative whole number as unsigned, so -1 and 5.0 are both refused here
  // instead of being converted by get.
  if (!value.is_number_unsigned()) {
    return false;
  }
  out = value.get<std::uint64_t>();
  return true;
}

bool read_string(const StateJson& value, std::string& out) {
  if (!value.is_string()) {
    return false;
  }
  out = value.get<std::string>();
  return true;
}

// Null is a valid value meaning empty. Anything else must satisfy `read_one`, and it is read into
// a separate value first, so a failure leaves `out` as it was.
template <typename T, typename ReadOne>
bool read_optional(const StateJson& value, std::optional<T>& out, ReadOne read_one) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  T inner{};
  if (!read_one(value, inner)) {
    return false;
  }
  out = std::move(inner);
  return true;
}

// Appends without clearing, so `out` must start empty. A wrong item leaves the earlier ones
// behind, which is harmless because parse_state then drops the whole record.
bool read_string_list(const StateJson& value, std::vector<std::string>& out) {
  if (!value.is_array()) {
    return false;
  }
  for (const auto& item : value) {
    if (!item.is_string()) {
      return false;
    }
    out.push_back(item.get<std::string>());
  }
  return true;
}

// One bad value fails the whole map. As in read_string_list, `out` is expected empty and may be
// partly filled on failure.
template <typename T, typename ReadOne>
bool read_map(const StateJson& value, std::unordered_map<std::string, T>& out, ReadOne read_one) {
  if (!value.is_object()) {
    return false;
  }
  for (const auto& [key, item] : value.items()) {
    T inner{};
    if (!read_one(item, inner)) {
      return false;
    }
    out.emplace(key, std::move(inner));
  }
  return true;
}

// The order is the one serialize_state writes: size, mtime, digest, as in [10,20,"ff"]. The length
// is tested first because indexing a const array past its end is undefined.
bool read_verified(const StateJson& value, VerifiedFile& out) {
  return value.is_array() && value.size() == 3 && read_u64(value[0], out.size) &&
         read_u64(value[1], out.mtime) && read_string(value[2], out.sha256);
}

// The range is tested before the narrowing cast, which would otherwise turn 256 into 0 without
// notice.
bool read_defaults(const StateJson& value, std::uint8_t& out) {
  std::uint64_t number = 0;
  if (!read_u64(value, number) || number > std::numeric_limits<std::uint8_t>::max()) {
    return false;
  }
  out = static_cast<std::uint8_t>(number);
  return true;
}

// Gives read_map a plain function for `cvars_before`, where a name with null is kept as an entry
// and differs from a name that is absent.
bool read_optional_string(const StateJson& value, std::optional<std::string>& out) {
  return read_optional(value, out, read_string);
}

// Reads member `name` with `read` when it is present; an absent member keeps its default.
template <typename T, typename Read>
bool read_member(const StateJson& object, std::string_view name, T& out, Read read) {
  // Only presence is optional: a member that is there with the wrong shape still fails.
  auto it = object.find(name);
  return it == object.end() || read(*it, out);
}

}  // namespace

// The entries of `verified` follow the hash map's own order, so two equal states may give
// different texts. Compare states, not their texts.
std::string serialize_state(const LocalState& state) {
  // Written member by member: `verified` is large, and a document of it would be a second copy.
  std::string out = "{";
  append_member(out, "verified", [&] {
    out += '{';
    bool first = true;
    for (const auto& [path, entry] : state.verified) {
      out += first ? "" : ",";
      first = false;
      // The path and the digest go through append_json for quoting and escaping; the two numbers
      // need neither and are appended directly.
      append_json(out, Json(path));
      out += ":[" + std::to_string(entry.size) + ',' + std::to_string(entry.mtime) + ',';
      append_json(out, Json(entry.sha256));
      out += ']';
    }
    out += '}';
  });
  // Starts as an explicit object because a default Json is null: with no entries it would be
  // written as null, which read_map refuses, and the whole record would be lost on the next load.
  Json cvars_before = Json::object();
  for (const auto& [name, value] : state.cvars_before) {
    cvars_before[name] = optional_json(value);
  }
  // The array fixes the order of the members after `verified`. Each name must match the one
  // parse_state looks up, since a mismatched name counts as absent and silently loads as the
  // default.
  const std::pair<std::string_view, Json> rest[]{
      {"complete_manifest", optional_json(state.complete_manifest)},
      {"total", optional_json(state.total)},
      {"autologin", state.autologin},
      {"extras_on", state.extras_on},
      {"extras", state.extras},
      {"extras_decided", state.extras_decided},
      {"extras_partial", state.extras_partial},
      {"cvars_held", state.cvars_held},
      {"cvars_before", std::move(cvars_before)},
      {"defaults", state.defaults},
      {"wdb_content", optional_json(state.wdb_content)}};
  for (const auto& [name, value] : rest) {
    append_member(out, name, [&] { append_json(out, value); });
  }
  out += '}';
  return out;
}

// `state` is filled while the text is still being parsed, so every failure path returns a fresh
// default instead of the half-filled record.
LocalState parse_state(std::string_view text) {
  // `verified` is read entry by entry as the text goes by, straight into the record.
  LocalState state;
  const JsonStream<StateJson> verified{
      .member = "verified",
      .take = [&state](std::string_view path, StateJson&& element) -> Result<void> {
        VerifiedFile entry;
        // emplace reports a path that is already present, so a repeated path is an error and
        // neither entry wins over the other.
        if (!read_verified(element, entry) ||
            !state.verified.emplace(std::string(path), std::move(entry)).second) {
          return fail("a verified entry is broken or repeated");
        }
        return ok();
      }};
  auto parsed = parse_json_strict<StateJson>(text, verified);
  // The entries are already in `state` here. This checks that the member itself was present as an
  // object, so "{}" or a `verified` of null gives the default state. contains comes before the
  // index because indexing a non-const object would insert the missing name.
  if (!parsed || !parsed->is_object() || !parsed->contains("verified") ||
      !(*parsed)["verified"].is_object()) {
    return {};
  }
  const StateJson& object = *parsed;
  auto read_u64_or_null = [](const StateJson& value, std::optional<std::uint64_t>& out) {
    return read_optional(value, out, read_u64);
  };
  // The chain stops at the first member that fails. Members with other names are not looked at and
  // do not spoil the record.
  bool fine =
      read_member(object, "complete_manifest", state.complete_manifest, read_u64_or_null) &&
      read_member(object, "total", state.total, read_u64_or_null) &&
      read_member(object, "autologin", state.autologin, read_string_list) &&
      read_member(object, "extras_on", state.extras_on, read_string_list) &&
      read_member(
          object, "extras", state.extras,
          [](const StateJson& value, auto& out) { return read_map(value, out, read_string); }) &&
      read_member(object, "extras_decided", state.extras_decided, read_string_list) &&
      read_member(
          object, "extras_partial", state.extras_partial,
          [](const StateJson& value, auto& out) { return read_map(value, out, read_u64); }) &&
      read_member(
          object, "cvars_held", state.cvars_held,
          [](const StateJson& value, auto& out) { return read_map(value, out, read_string); }) &&
      read_member(object, "cvars_before", state.cvars_before,
                  [](const StateJson& value, auto& out) {
                    return read_map(value, out, read_optional_string);
                  }) &&
      read_member(object, "defaults", state.defaults, read_defaults) &&
      read_member(object, "wdb_content", state.wdb_content, read_optional_string);
  // One bad member costs everything: a `defaults` of 256 also discards all the verified entries
  // read before it.
  if (!fine) {
    return {};
  }
  return state;
}

// The link check comes before the read, so a refused path is never opened. Callers get the same
// default state for each kind of failure and cannot tell them apart.
LocalState load_state(const std::filesystem::path& client_dir) {
  if (!check_no_links(client_dir, state_path(client_dir))) {
    return {};
  }
  auto text = read_whole_file(state_path(client_dir), kMaxStateBytes);
  return text ? parse_state(*text) : LocalState{};
}

// create_folders is evaluated as an argument, before and_then can call the lambda, so the folder
// step always precedes the write. The state is turned into text only inside that lambda.
Result<void> save_state(const std::filesystem::path& client_dir, const LocalState& state) {
  const std::filesystem::path path = state_path(client_dir);
  return prefixed("Не удалось сохранить " + utf8_from_path(path) + ": ",
                  and_then(create_folders(client_dir, hidden_dir(client_dir)),
                           [&] { return write_file_atomically(path, serialize_state(state)); }));
}

}  // namespace hm
