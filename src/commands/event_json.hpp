// The events as JSON, for the front ends' edges: the window's bridge and the terminal's --json.
// Members in their fixed order, appended to `into`, so that a line that leads with members of
// its own (the terminal's "event") is built once.
#pragma once

#include "base/json.hpp"
#include "core/events.hpp"

namespace hm {

// A progress payload carries "retry": true after the others only while a file waits to be tried
// again, so the payloads of every other moment keep their form.
Json to_json(const Progress& progress, Json into = Json::object());
Json to_json(const ExtraProgress& progress, Json into = Json::object());
Json to_json(const UpdateProgress& progress, Json into = Json::object());

}  // namespace hm
