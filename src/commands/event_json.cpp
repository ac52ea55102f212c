// Event payloads as JSON, members in their fixed order.
#include "commands/event_json.hpp"

namespace hm {

// `into` must be an object or null: naming a member turns null into an object and throws on any
// other type. A member already present is overwritten in place, not repeated.
Json to_json(const Progress& p, Json into) {
  into["phase"] = p.phase;
  into["done"] = p.done;
  into["total"] = p.total;
  into["file"] = p.file;
  into["speed"] = p.speed;
  if (p.retry) {
    into["retry"] = true;
  }
  return into;
}

Json to_json(const ExtraProgress& p, Json into) {
  into["title"] = p.title;
  into["done"] = p.done;
  into["total"] = p.total;
  return into;
}

Json to_json(const UpdateProgress& p, Json into) {
  into["version"] = p.version;
  into["done"] = p.done;
  into["total"] = p.total;
  return into;
}

}  // namespace hm
