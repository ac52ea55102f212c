// The JSON forms of faults and recorded requests, and the request log's look-up by path.
#include "realm/faults.hpp"

#include <algorithm>
#include <iterator>

#include "base/ascii.hpp"

namespace hm::realm {

namespace {

// Keeps three outcomes apart: an absent member is a success holding nothing, a good number is a
// success holding it, and a bad value is an error.
hm::Result<std::optional<std::uint64_t>> optional_u64(const hm::Json& value,
                                                      std::string_view name) {
  if (!value.contains(name)) {
    return std::nullopt;
  }
  auto number = hm::member_u64(value, name);
  if (!number) {
    return hm::fail(number.error().text);
  }
  return *number;
}

}  // namespace

// Only "path" is required. Absent members keep the defaults of Fault, unknown ones are ignored,
// and the first bad member ends the parse with its error.
hm::Result<Fault> fault_from_json(const hm::Json& value) {
  if (!value.is_object()) {
    return hm::fail("a fault must be an object");
  }
  Fault fault;
  auto path = hm::member_string(value, "path");
  if (!path) {
    return hm::fail(path.error().text);
  }
  fault.path = *path;
  if (value.contains("status")) {
    auto status = hm::member_u64(value, "status");
    // The range is tested on the 64-bit number before the cast to int, so a huge value cannot be
    // narrowed into a valid status. 100 and 999 pass, 99 and 1000 do not.
    if (!status || *status < 100 || *status > 999) {
      return hm::fail("status must be a number from 100 to 999");
    }
    fault.status = static_cast<int>(*status);
  }
  if (value.contains("body")) {
    auto body = hm::member_string(value, "body");
    if (!body) {
      return hm::fail(body.error().text);
    }
    fault.body = *body;
  }
  if (value.contains("redirect_to")) {
    auto target = hm::member_string(value, "redirect_to");
    if (!target) {
      return hm::fail(target.error().text);
    }
    fault.redirect_to = *target;
  }
  // Each pair ties a JSON name to the address of its member in `fault`, so a further flag needs
  // only a further pair here and a line in fault_to_json.
  for (auto [name, target] :
       {std::pair{"ignore_range", &fault.ignore_range}, std::pair{"no_length", &fault.no_length}}) {
    if (value.contains(name)) {
      auto flag = hm::member_bool(value, name);
      if (!flag) {
        return hm::fail(flag.error().text);
      }
      *target = *flag;
    }
  }
  // An absent number assigns nothing to the member, which is also its default, so no separate test
  // for presence is needed here.
  for (auto [name, target] :
       {std::pair{"cut_after", &fault.cut_after}, std::pair{"flip_at", &fault.flip_at},
        std::pair{"bytes_per_second", &fault.bytes_per_second}, std::pair{"times", &fault.times}}) {
    auto number = optional_u64(value, name);
    if (!number) {
      return hm::fail(number.error().text);
    }
    *target = *number;
  }
  // An absent duration becomes 0 ms, the value that fault_to_json leaves out again.
  for (auto [name, target] : {std::pair{"stall_before_answer_ms", &fault.stall_before_answer},
                              std::pair{"stall_before_body_ms", &fault.stall_before_body}}) {
    auto number = optional_u64(value, name);
    if (!number) {
      return hm::fail(number.error().text);
    }
    *target = std::chrono::milliseconds(number->value_or(0));
  }
  return fault;
}

// Writes the path and the members that differ from their defaults, under the names fault_from_json
// reads. A fault on "/a" with times = 2 becomes {"path": "/a", "times": 2}.
hm::Json fault_to_json(const Fault& fault) {
  hm::Json value{{"path", fault.path}};
  // The body goes out only along with a status, since it is the text of that answer; a body
  // without a status is dropped from the JSON form.
  if (fault.status) {
    value["status"] = *fault.status;
    value["body"] = fault.body;
  }
  if (fault.stall_before_answer.count() > 0) {
    value["stall_before_answer_ms"] = fault.stall_before_answer.count();
  }
  if (fault.stall_before_body.count() > 0) {
    value["stall_before_body_ms"] = fault.stall_before_body.count();
  }
  // Presence is tested and not the value: a cut after 0 bytes is a real fault and has to survive
  // the trip through JSON.
  if (fault.cut_after) {
    value["cut_after"] = *fault.cut_after;
  }
  if (fault.flip_at) {
    value["flip_at"] = *fault.flip_at;
  }
  if (fault.ignore_range) {
    value["ignore_range"] = true;
  }
  if (fault.no_length) {
    value["no_length"] = true;
  }
  if (fault.bytes_per_second) {
    value["bytes_per_second"] = *fault.bytes_per_second;
  }
  if (!fault.redirect_to.empty()) {
    value["redirect_to"] = fault.redirect_to;
  }
  if (fault.times) {
    value["times"] = *fault.times;
  }
  return value;
}

// When a header is repeated, the first one in the recorded order is returned.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (hm::equals_ignoring_ascii_case(key, name)) {
      return value;
    }
  }
  return std::nullopt;
}

hm::Json request_to_json(const RecordedRequest& request) {
  hm::Json headers = hm::Json::array();
  for (const auto& [name, value] : request.headers) {
    // Each header is a two-element array and not an object member, so that repeated names and
    // their order are kept.
    headers.push_back(hm::Json::array({name, value}));
  }
  return hm::Json{{"method", request.method}, {"path", request.path}, {"headers", headers}};
}

hm::Result<RecordedRequest> request_from_json(const hm::Json& value) {
  auto method = hm::member_string(value, "method");
  auto path = hm::member_string(value, "path");
  // The test that "headers" exists has to come before the look-up, because indexing a const object
  // needs a key that is present.
  if (!method || !path || !value.contains("headers") || !value["headers"].is_array()) {
    return hm::fail("a request needs method, path and headers");
  }
  RecordedRequest request{*method, *path, {}};
  for (const auto& header : value["headers"]) {
    // The size is tested before the elements are indexed, and their types before get, so a
    // malformed header gives an error result.
    if (!header.is_array() || header.size() != 2 || !header[0].is_string() ||
        !header[1].is_string()) {
      return hm::fail("a header must be [name, value]");
    }
    request.headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
  }
  return request;
}

std::vector<RecordedRequest> Faults::requests_to(std::string_view path) const {
  std::vector<RecordedRequest> found;
  std::ranges::copy_if(requests(), std::back_inserter(found),
                       [&](const RecordedRequest& r) { return r.path == path; });
  return found;
}

}  // namespace hm::realm
