// Event payloads as JSON, members in their fixed order.
#include "core/events.hpp"

namespace hm {

Json to_json(const Progress& p) {
  Json json{{"phase", p.phase},
            {"done", p.done},
            {"total", p.total},
            {"file", p.file},
            {"speed", p.speed}};
  if (p.retry) {
    json["retry"] = true;
  }
  return json;
}

Json to_json(const ExtraProgress& p) {
  return Json{{"title", p.title}, {"done", p.done}, {"total", p.total}};
}

Json to_json(const UpdateProgress& p) {
  return Json{{"version", p.version}, {"done", p.done}, {"total", p.total}};
}

}  // namespace hm
