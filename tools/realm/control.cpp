// The control loop of `hollowmere-realm control`: each command line applied to the server's
// fault table, its answer written and flushed before the next line is read.
#include "realm/control.hpp"

#include <string>

#include "base/json.hpp"

namespace hm::realm {

namespace {

hm::Json error_answer(std::string text) {
  return hm::Json{{"error", std::move(text)}};
}

hm::Json answer(RealmServer& server, const std::string& line) {
  auto command = hm::parse_json_strict(line);
  if (!command || !command->is_object() || command->size() != 1) {
    return error_answer("a command is a JSON object with one member");
  }
  const std::string& name = command->begin().key();
  const hm::Json& value = command->begin().value();
  Faults& faults = server.faults();
  if (name == "add") {
    auto fault = fault_from_json(value);
    if (!fault) {
      return error_answer(fault.error().text);
    }
    faults.add(std::move(*fault));
  } else if (name == "clear") {
    faults.clear();
  } else if (name == "requests") {
    hm::Json requests = hm::Json::array();
    for (const auto& request : faults.requests()) {
      requests.push_back(request_to_json(request));
    }
    return hm::Json{{"requests", std::move(requests)}};
  } else if (name == "watch" && value.is_string()) {
    faults.watch(value.get<std::string>());
  } else if (name == "peak" && value.is_string()) {
    return hm::Json{{"peak", faults.peak(value.get<std::string>())}};
  } else if (name == "revoke") {
    server.revoke_tokens();
  } else if (name == "raw_file_origin" && value.is_string()) {
    server.set_raw_file_origin(value.get<std::string>());
  } else {
    return error_answer("unknown command " + command->dump());
  }
  return hm::Json::object();
}

}  // namespace

void answer_commands(RealmServer& server, std::istream& in, std::ostream& out) {
  for (std::string line; std::getline(in, line);) {
    // A header that is not UTF-8 is written with U+FFFD in its place.
    out << answer(server, line).dump(-1, ' ', false, hm::Json::error_handler_t::replace)
        << std::endl;
  }
}

}  // namespace hm::realm
