// Reading the catalogue into its records, member by member.
#include "extras/extra.hpp"

namespace hm {

namespace {

// An optional member: absent gives `fallback`; present, it must pass `read`.
template <typename T, typename Read>
Result<T> optional_member(const Json& object, std::string_view name, T fallback, Read read) {
  // Only a missing member gives `fallback`. One present as null still goes to `read`, so a null
  // "seed" is an error while a null "cvars" passes as empty.
  auto found = object.find(name);
  if (found == object.end()) {
    return fallback;
  }
  return read(*found);
}

// One element that is not a string fails the whole list; an empty array gives an empty list.
Result<std::vector<std::string>> string_list(const Json& value, std::string_view name) {
  if (!value.is_array()) {
    return fail(std::string(name) + ": expected an array");
  }
  std::vector<std::string> list;
  for (const auto& element : value) {
    if (!element.is_string()) {
      return fail(std::string(name) + ": expected strings");
    }
    list.push_back(element.get<std::string>());
  }
  return list;
}

Result<std::vector<std::pair<std::string, std::string>>> cvar_map(const Json& value) {
  std::vector<std::pair<std::string, std::string>> cvars;
  if (value.is_null()) {
    return cvars;
  }
  if (!value.is_object()) {
    return fail("cvars: expected an object or null");
  }
  for (const auto& [name, setting] : value.items()) {
    if (!setting.is_string()) {
      return fail("cvars: expected string values");
    }
    cvars.emplace_back(name, setting.get<std::string>());
  }
  return cvars;
}

// An absent flag is false. A number or a string such as "true" is refused, not converted.
Result<bool> flag(const Json& object, std::string_view name) {
  return optional_member(object, name, false, [&](const Json& value) -> Result<bool> {
    if (!value.is_boolean()) {
      return fail(std::string(name) + ": expected a boolean");
    }
    return value.get<bool>();
  });
}

Result<Extra> parse_extra(const Json& value) {
  if (!value.is_object()) {
    return fail("expected an object");
  }
  auto id = member_string(value, "id");
  auto title = member_string(value, "title");
  auto note = member_string(value, "note");
  auto version = member_string(value, "version");
  auto size = member_u64(value, "size");
  auto files = member_array(value, "files");
  // string_list runs only once "dirs" is known to be an array; a missing or mistyped member
  // carries its error through to the test below.
  auto dirs = and_then(member_array(value, "dirs"),
                       [](const Json* list) { return string_list(*list, "dirs"); });
  auto seed = optional_member(value, "seed", std::vector<std::string>{},
                              [](const Json& list) { return string_list(list, "seed"); });
  auto cvars =
      optional_member(value, "cvars", std::vector<std::pair<std::string, std::string>>{}, cvar_map);
  auto default_on = flag(value, "default_on");
  auto needs_vulkan = flag(value, "needs_vulkan");
  // Past this test each result above holds a value, which the dereferences below rely on.
  if (auto error = first_error(id, title, note, version, size, files, dirs, seed, cvars, default_on,
                               needs_vulkan)) {
    return fail(*error);
  }
  // The values follow the field order of Extra, so a field added or moved there must be matched
  // here. The empty braces stand for `files`, filled by the loop below.
  Extra extra{
      std::move(*id),   std::move(*title), std::move(*note),  std::move(*version), *size,        {},
      std::move(*dirs), std::move(*seed),  std::move(*cvars), *default_on,         *needs_vulkan};
  for (const auto& element : **files) {
    auto file = parse_manifest_file(element);
    if (!file) {
      // Each earlier file was appended, so the current count is the index of the failing one: with
      // two read, the third is reported as files[2]. One bad file rejects the whole improvement.
      return fail(
          prefixed("files[" + std::to_string(extra.files.size()) + "]: ", std::move(file).error()));
    }
    extra.files.push_back(std::move(*file));
  }
  return extra;
}

}  // namespace

Result<ExtrasIndex> parse_extras_index(std::string_view body) {
  auto json = parse_json_strict(body);
  if (!json) {
    return forward(std::move(json));
  }
  // The result holds a pointer to the array, not a copy, so `json` must outlive the loop.
  auto list = member_array(*json, "extras");
  if (!list) {
    return forward(std::move(list));
  }
  ExtrasIndex index;
  for (const auto& element : **list) {
    // One broken improvement costs only itself, like one the safety filter refuses.
    if (auto extra = parse_extra(element)) {
      // The error text of a refused entry is dropped: of three entries with the second broken, the
      // first and third remain. An empty "extras" list gives an empty index, not an error.
      index.extras.push_back(std::move(*extra));
    }
  }
  return index;
}

}  // namespace hm
